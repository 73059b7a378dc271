#!/usr/bin/env bash
# Builds the benchmarks natively (Release) and runs them, then writes bench/RESULTS.md (every
# target as a ratio to a yardstick of the same run, the cost per pixel at 256, 1024 and 4096
# squares, every case beside a memcpy of the same pixels) and draws it as charts in
# bench/charts/. With pixman's and OpenCV's development packages installed (libpixman-1-dev,
# libopencv-imgproc-dev; scripts/setup-machine.sh installs them) the peers' operations run in
# the same program. With a Win32 build (build/bench-win32, or TESSERA_BENCH_WIN32=1 to make
# one) the frame timer also runs under wine, and the table sets its figures beside the native
# ones. The charts need Debian's python3-matplotlib (also installed by setup-machine.sh).
#
#   scripts/bench.sh                              everything, and the README's tables
#   scripts/bench.sh --benchmark_filter='rgb'     Google Benchmark flags pass through; the
#                                                 tables and charts go to build/bench/
#   scripts/bench.sh --baseline DIR [flags]       before/after: the same cases from DIR's
#                                                 program (another build's bin folder, built
#                                                 from the same bench/ sources) and this
#                                                 tree's, taking turns one effect variant at a
#                                                 time; writes build/bench/compare.md only
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TESSERA_BENCH_BUILD:-$root/build/bench}
win32=${TESSERA_BENCH_WIN32_BUILD:-$root/build/bench-win32}
results=$root/bench/RESULTS.md
charts=$root/bench/charts
rounds=${TESSERA_BENCH_ROUNDS:-3}  # before/after rounds, each case's fastest kept
jobs=$(nproc)
# Debian's interpreter, which python3-matplotlib belongs to, whatever python3 PATH finds first.
python=/usr/bin/python3

baseline=
if [[ ${1:-} == --baseline ]]; then
  [[ $# -ge 2 ]] || { echo "bench: --baseline needs the bin folder of another build" >&2; exit 2; }
  baseline=$(cd "$2" 2>/dev/null && pwd) || { echo "bench: no folder $2" >&2; exit 2; }
  shift 2
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
program=tessera-bench
targets=$(cmake --build "$build" --target help)
if [[ $targets == *tessera-bench-peers* ]]; then program=tessera-bench-peers; fi
cmake --build "$build" --parallel "$jobs" --target "$program" tessera-frame-timer tessera_module > /dev/null

if [[ -n $baseline ]]; then
  # The baseline's program of the same name if it has one (the peers' cases are then in both).
  before=$baseline/$program
  [[ -x $before ]] || before=$baseline/tessera-bench
  [[ -x $before ]] || { echo "bench: no tessera-bench or tessera-bench-peers in $baseline" >&2; exit 2; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # Every effect and kernel case unless a filter is given; the peers and limits do not change.
  filter='-^(peer|limit)/'
  flags=()
  for arg in "$@"; do
    if [[ $arg == --benchmark_filter=* ]]; then filter=${arg#--benchmark_filter=}; else flags+=("$arg"); fi
  done
  # The cases in groups of one effect variant (or kernel) each, as exact names: the two builds
  # take turns group by group, so that each pair is measured seconds apart, whatever the
  # machine's load does over the run. A count of iterations one build fixes is not part of
  # the name the other knows.
  "$build/bin/$program" --benchmark_list_tests --benchmark_filter="$filter" |
    sed 's|/iterations:[0-9]*$||' | sort -u > "$work/cases"
  [[ -s $work/cases ]] || { echo "bench: no case matches $filter" >&2; exit 2; }
  mapfile -t groups < <(cut -d/ -f1 "$work/cases" | sort -u)
  run_one() {  # run_one PROGRAM OUT FILTER: the console output only when the run fails
    "$1" --benchmark_filter="$3" --benchmark_min_time=0.05 --benchmark_out="$2" \
      --benchmark_out_format=json "${flags[@]}" > "$work/console" 2>&1 ||
      { cat "$work/console" >&2; exit 1; }
  }
  for ((round = 1; round <= rounds; ++round)); do
    echo "bench: round $round of $rounds (${#groups[@]} groups of cases)"
    index=0
    for group in "${groups[@]}"; do
      names=$(awk -F/ -v g="$group" '$1 == g' "$work/cases" | sed 's/[.]/\\./g' | paste -sd'|')
      exact="^($names)(/iterations:[0-9]+)?\$"
      index=$((index + 1))
      # Alternate which build goes first, so that a drift in the load falls on both.
      if (((round + index) % 2)); then
        run_one "$build/bin/$program" "$work/after-$round-$index.json" "$exact"
        run_one "$before" "$work/before-$round-$index.json" "$exact"
      else
        run_one "$before" "$work/before-$round-$index.json" "$exact"
        run_one "$build/bin/$program" "$work/after-$round-$index.json" "$exact"
      fi
    done
  done
  $python "$root/bench/compare.py" --before "$work"/before-*.json --after "$work"/after-*.json |
    tee "$build/compare.md"
  echo "bench: wrote $build/compare.md"
  exit 0
fi

# An existing Win32 build is brought up to date too, so that its figures are this tree's.
if [[ ${TESSERA_BENCH_WIN32:-0} == 1 || -f $win32/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$win32" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" > /dev/null
  cmake --build "$win32" --parallel "$jobs" --target tessera-frame-timer tessera_module > /dev/null
fi

# A run narrowed by flags writes its tables and charts into the build, leaving the full run's
# in bench/ as they are.
if [[ $# -gt 0 ]]; then
  results=$build/RESULTS.md
  charts=$build/charts
fi

model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
caches=$(lscpu | awk -F: '/^(L1d|L2|L3) cache/ { gsub(/^ +/, "", $2); printf "%s%s %s", sep, $1, $2; sep = ", " }')
machine="$model, $(nproc) logical processors ($caches), $(uname -sr)"

figures=$build/figures.tsv
"$build/bin/$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.05 --table="$results" --figures="$figures" --machine="$machine" "$@"

# The same frame timer natively and under wine: ns per pixel side by side. Each runs twice,
# in turn, and keeps each case's fastest, so that a change in the machine's load while they
# run falls on both builds.
native=$build/frame-timer-native.tsv windows=$build/frame-timer-win32.tsv
rm -f "$native" "$windows"
fastest_per_case() { sort -t $'\t' -k1,1 -k2,2g | awk -F'\t' '$1 != last { print; last = $1 }'; }
time_native() { (cd "$build/bin" && ./tessera-frame-timer); }
time_windows() { (cd "$win32/bin" && WINEDEBUG=-all wine ./tessera-frame-timer.exe | tr -d '\r'); }
have_windows=false
[[ -x $win32/bin/tessera-frame-timer.exe ]] && have_windows=true
for _ in 1 2; do
  time_native >> "$native.runs"
  if $have_windows; then time_windows >> "$windows.runs"; fi
done
fastest_per_case < "$native.runs" > "$native"
rm -f "$native.runs"
if $have_windows; then
  fastest_per_case < "$windows.runs" > "$windows"
  rm -f "$windows.runs"
  {
    echo
    echo "## Win32 against native (the frame timer, per-pixel family, 1024 square, fastest of 5)"
    echo
    echo "The Win32 build (under wine, SSE2 or AVX2 by the processor, as natively) at most 1.5 times the native figure."
    echo
    echo "| case | native ns/px | Win32 ns/px | ratio | met |"
    echo "|---|---:|---:|---:|---|"
    join -t $'\t' <(sort "$native") <(sort "$windows") |
      awk -F'\t' '{ r = $3 / $2; printf "| %s | %.3f | %.3f | %.2f | %s |\n", $1, $2, $3, r, (r <= 1.5 ? "yes" : "**no**") }'
  } >> "$results"
fi
echo "bench: wrote $results"

# A full run also renews the README's copy of the summary tables (between its two markers).
if [[ $# -eq 0 ]] && grep -q '<!-- bench tables: begin' "$root/README.md"; then
  summary=$build/summary.md
  awk '/^Written by/ { on = 1 } /^## Every case/ { on = 0 } /^## Win32/ { on = 1 } on' "$results" |
    sed 's/^## /### /' > "$summary"
  awk -v summary="$summary" '
    /<!-- bench tables: begin/ { print; print ""; while ((getline line < summary) > 0) print line; skip = 1; next }
    /<!-- bench tables: end/ { print ""; skip = 0 }
    !skip' "$root/README.md" > "$summary.readme"
  mv "$summary.readme" "$root/README.md"
  echo "bench: renewed the tables in README.md"
fi

if $python -c 'import matplotlib' 2> /dev/null; then
  timer=()
  [[ -s $windows ]] && timer=("$native" "$windows")
  $python "$root/bench/charts.py" "$figures" "$charts" "${timer[@]}"
else
  echo "bench: no charts, $python has no matplotlib (apt-get install python3-matplotlib)" >&2
fi
