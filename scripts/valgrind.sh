#!/usr/bin/env bash
# Runs the conformance and hardening suites (or the suites named) under Valgrind's memcheck,
# from a build of their own without sanitizers (build/valgrind, -O1 -g): any invalid read or
# write, use of an uninitialised value, or block definitely or indirectly lost fails the run.
# scripts/valgrind.supp names the one test-side report that is let pass.
#
#   scripts/valgrind.sh                         conformance-tests and hardening-tests
#   scripts/valgrind.sh conformance-tests       one suite
#   GTEST_FILTER='Rotate*' scripts/valgrind.sh  a part of the suites
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

suites=("$@")
if [[ ${#suites[@]} -eq 0 ]]; then
  suites=(conformance-tests hardening-tests)
fi
if ! command -v valgrind > /dev/null; then
  echo "valgrind.sh: valgrind is not installed (scripts/setup-machine.sh installs it)" >&2
  exit 2
fi

build=build/valgrind
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" > /dev/null
cmake --build "$build" --parallel "$(nproc)" --target tessera_module "${suites[@]}"

status=0
for suite in "${suites[@]}"; do
  log=$build/valgrind-$suite.log
  echo "== memcheck: $suite (log $log)"
  start=$SECONDS
  # Suites find the module beside themselves, so they run from the binary folder.
  if (cd "$build/bin" && valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
        --track-origins=yes --num-callers=30 --suppressions="$root/scripts/valgrind.supp" \
        --log-file="$root/$log" "./$suite" --gtest_brief=1); then
    echo "   clean: $(grep -a 'ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== //') ($((SECONDS - start)) s)"
  else
    echo "   FAILED ($((SECONDS - start)) s): $(grep -a 'ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== //')"
    status=1
  fi
done
exit $status
