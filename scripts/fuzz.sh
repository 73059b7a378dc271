#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target (the module's render, params, functions
# and lifecycle, and inputs: the tool's readers), or those named, for a bounded time, all
# targets at once, each from its seed corpus in fuzz/corpus/<target>. New inputs go to
# build/fuzz/corpus/<target>, crashes to build/fuzz/artifacts/. Ends with a summary line per
# target (time, executions, inputs in the corpus, new inputs, crashes) and fails when any
# target crashed, timed out or ran out of memory.
#
#   scripts/fuzz.sh                     about 60 s per target (CI)
#   scripts/fuzz.sh --long              30 minutes per target
#   scripts/fuzz.sh --time 300 render   one target, five minutes
#   scripts/fuzz.sh --replay            only run the seed corpora once (a regression check)
#   scripts/fuzz.sh --coverage          replay the seed corpora in the fuzz-coverage build and
#                                       fail naming every effect function they leave unreached
# FUZZ_JOBS bounds the build's parallel jobs (all processors by default).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

seconds=60
replay=false
coverage=false
targets=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --long) seconds=1800 ;;
    --time) seconds=$2; shift ;;
    --replay) replay=true ;;
    --coverage) coverage=true ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(render params functions lifecycle inputs)
fi

if [[ $coverage == true ]]; then
  # The module's targets: the tool's readers load no module.
  coverage_targets=()
  for t in "${targets[@]}"; do [[ $t == inputs ]] || coverage_targets+=("$t"); done
  exec scripts/fuzz-coverage.sh "${coverage_targets[@]}"
fi

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz --parallel "${FUZZ_JOBS:-$(nproc)}"

build=build/fuzz
mkdir -p "$build/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_target() {
  local t=$1 log=$build/fuzz-$1.log began=$SECONDS status=0
  mkdir -p "$build/corpus/$t" "fuzz/corpus/$t"
  local common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-")
  if [[ $replay == true ]]; then
    "$build/bin/fuzz-$t" "${common[@]}" -runs=0 "fuzz/corpus/$t" > "$log" 2>&1 || status=$?
  else
    "$build/bin/fuzz-$t" "${common[@]}" -max_total_time="$seconds" "$build/corpus/$t" "fuzz/corpus/$t" \
      > "$log" 2>&1 || status=$?
  fi
  echo $((SECONDS - began)) > "$build/fuzz-$t.seconds"
  return $status
}

start=$SECONDS
pids=()
for t in "${targets[@]}"; do
  run_target "$t" &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then failed+=("${targets[$i]}"); fi
done

stat() { grep -a "^stat::$2:" "$build/fuzz-$1.log" | awk '{print $2}' | tail -1; }
echo
echo "== fuzz summary ($((SECONDS - start)) s) =="
printf '%-10s %8s %12s %10s %8s %8s\n' target seconds executions exec/s corpus new
for t in "${targets[@]}"; do
  printf '%-10s %8s %12s %10s %8s %8s\n' "$t" "$(cat "$build/fuzz-$t.seconds")" \
    "$(stat "$t" number_of_executed_units)" "$(stat "$t" average_exec_per_sec)" \
    "$(find "$build/corpus/$t" "fuzz/corpus/$t" -type f | wc -l)" "$(stat "$t" new_units_added)"
done
if [[ ${#failed[@]} -gt 0 ]]; then
  for t in "${failed[@]}"; do
    echo "FAILED: $t (log $build/fuzz-$t.log)"
    grep -a -m1 -E "tessera fuzz check failed|ERROR: (AddressSanitizer|libFuzzer)|runtime error" "$build/fuzz-$t.log" || true
  done
  ls "$build/artifacts" 2>/dev/null | sed 's/^/  artifact: /'
  exit 1
fi
echo "no crash in ${targets[*]}"
