#!/usr/bin/env bash
# Installs what the machine lacks, then configures, builds and tests every preset
# (or those named: scripts/test-all.sh native win32). Stops at the first failure.
# `clang` is the native build with Debian's clang, for the second compiler's errors.
# `web` stands for the browser playground's build and tests (scripts/test-web.sh).
# `fuzz` stands for a bounded run of every fuzz target (scripts/fuzz.sh, about a minute),
# then the coverage check that the seed corpora reach every effect function
# (scripts/fuzz.sh --coverage: a coverage build and one replay of the corpora).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

presets=("$@")
if [[ ${#presets[@]} -eq 0 ]]; then
  presets=(native clang asan win32 web fuzz)
fi
jobs=$(nproc)

summary=()
failed=""

print_summary() {
  echo
  echo "== test-all summary =="
  printf '%s\n' "${summary[@]}"
  if [[ -n $failed ]]; then
    echo "FAILED: $failed"
  else
    echo "all passed: ${presets[*]}"
  fi
}

# The Win32 tests leave a wine session that ends by itself after a few seconds;
# end it now so nothing of this run outlives it.
stop_wine() {
  local prefix=build/win32/wine-prefix
  if [[ -d $prefix ]]; then
    cmake/wine-run.sh "$prefix" --stop
  fi
}

finish() {
  local status=$?
  stop_wine
  print_summary
  exit "$status"
}
trap finish EXIT

# step NAME COMMAND...: runs one step, times it and records the outcome.
step() {
  local name=$1
  shift
  echo
  echo "== $name: $* =="
  local start=$SECONDS
  if "$@"; then
    summary+=("$(printf '%-22s ok     %4ds' "$name" $((SECONDS - start)))")
  else
    summary+=("$(printf '%-22s FAILED %4ds' "$name" $((SECONDS - start)))")
    failed=$name
    exit 1
  fi
}

step setup-machine scripts/setup-machine.sh
for preset in "${presets[@]}"; do
  if [[ $preset == web ]]; then
    step "web test" scripts/test-web.sh
    continue
  fi
  if [[ $preset == fuzz ]]; then
    step "fuzz run" scripts/fuzz.sh
    step "fuzz coverage" scripts/fuzz.sh --coverage
    continue
  fi
  step "$preset configure" cmake --preset "$preset"
  step "$preset build" cmake --build --preset "$preset" --parallel "$jobs"
  step "$preset test" ctest --preset "$preset" --parallel "$jobs"
done
