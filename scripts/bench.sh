#!/usr/bin/env bash
# Builds the benchmarks natively (Release) and runs them, then writes bench/RESULTS.md: the
# medians of every case beside the targets and a memcpy of the same pixels. With pixman's
# and OpenCV's development packages installed (apt-get install libpixman-1-dev
# libopencv-imgproc-dev) the peers' operations run in the same program. With a Win32 build
# (build/bench-win32, or TESSERA_BENCH_WIN32=1 to make one) the frame timer also runs under
# wine, and the table sets its figures beside the native ones.
#
#   scripts/bench.sh                              everything
#   scripts/bench.sh --benchmark_filter='rgb'     Google Benchmark flags pass through
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TESSERA_BENCH_BUILD:-$root/build/bench}
win32=${TESSERA_BENCH_WIN32_BUILD:-$root/build/bench-win32}
results=$root/bench/RESULTS.md
jobs=$(nproc)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
program=tessera-bench
targets=$(cmake --build "$build" --target help)
if [[ $targets == *tessera-bench-peers* ]]; then program=tessera-bench-peers; fi
cmake --build "$build" --parallel "$jobs" --target "$program" tessera-frame-timer tessera_module > /dev/null

if [[ ${TESSERA_BENCH_WIN32:-0} == 1 ]]; then
  cmake -S "$root" -B "$win32" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" > /dev/null
  cmake --build "$win32" --parallel "$jobs" --target tessera-frame-timer tessera_module > /dev/null
fi

model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
machine="$model, $(nproc) logical processors, $(uname -sr)"

"$build/bin/$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.05 --table="$results" --machine="$machine" "$@"

# The same frame timer natively and under wine: ns per pixel side by side.
native=$(mktemp) windows=$(mktemp)
trap 'rm -f "$native" "$windows"' EXIT
(cd "$build/bin" && ./tessera-frame-timer) > "$native"
if [[ -x $win32/bin/tessera-frame-timer.exe ]]; then
  (cd "$win32/bin" && WINEDEBUG=-all wine ./tessera-frame-timer.exe | tr -d '\r') > "$windows"
  {
    echo
    echo "## Win32 against native (the frame timer, per-pixel family, 1024 square, median of 5)"
    echo
    echo "The Win32 build (SSE2, under wine) at most 1.5 times the native figure."
    echo
    echo "| case | native ns/px | Win32 ns/px | ratio | met |"
    echo "|---|---:|---:|---:|---|"
    join -t $'\t' <(sort "$native") <(sort "$windows") |
      awk -F'\t' '{ r = $3 / $2; printf "| %s | %.3f | %.3f | %.2f | %s |\n", $1, $2, $3, r, (r <= 1.5 ? "yes" : "**no**") }'
  } >> "$results"
fi
echo "bench: wrote $results"
