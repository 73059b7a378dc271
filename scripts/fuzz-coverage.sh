#!/usr/bin/env bash
# Which effect functions the seed corpora run: builds the fuzz targets with clang's
# source-based coverage (the fuzz-coverage preset), replays fuzz/corpus/<target> once for
# every target named (all five by default), and lists the effect functions no input ran.
# Fails when there is one. Reached by scripts/fuzz.sh --coverage.
#
# An effect function is every function of the module whose body lies in effects/ or in the
# compositing kernels the effects instantiate (compositing/, with the palette lookups and
# wrapping arithmetic of interface/ that they share), each template instantiation counted
# on its own. Functions that no execution can
# run (tables the compiler evaluates, instantiations for pixel sizes no view has) are listed
# with the reason in fuzz/unrunnable-functions.txt and counted apart. An unreached function
# the module has no code for (the compiler only evaluates it, or nothing calls it) is marked
# "[no code]": it needs a reason in that file; the others need a seed, or a reason why no
# input can run them.
# FUZZ_JOBS bounds the build's parallel jobs (all processors by default).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(render params functions lifecycle)
fi
llvm_version=14
profdata=llvm-profdata-$llvm_version
llvm_cov=llvm-cov-$llvm_version
demangle=llvm-cxxfilt-$llvm_version
effect_sources='^(effects|compositing)/|^interface/(palette-lookup|wrapping)\.h$'
unrunnable=fuzz/unrunnable-functions.txt

cmake --preset fuzz-coverage > /dev/null
cmake --build --preset fuzz-coverage --parallel "${FUZZ_JOBS:-$(nproc)}"

build=build/fuzz-coverage
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
pids=()
for t in "${targets[@]}"; do
  LLVM_PROFILE_FILE="$root/$build/profiles/$t-%m.profraw" \
    "$build/bin/fuzz-$t" -runs=0 "fuzz/corpus/$t" > "$build/replay-$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "fuzz-coverage: replaying fuzz/corpus/${targets[$i]} failed (log $build/replay-${targets[$i]}.log)" >&2
    exit 1
  fi
done

"$profdata" merge -sparse "$build"/profiles/*.profraw -o "$build/corpora.profdata"
# The functions the module has code for, run or not (each has counters; the sparse profile
# drops those never run): an unreached function without code is one the compiler only
# evaluates (a constexpr table's row maker) or one nothing calls.
"$profdata" merge "$build"/profiles/*.profraw -o "$build/compiled.profdata"
"$profdata" show --all-functions "$build/compiled.profdata" | sed -n 's/^  \([^ ].*\):$/\1/p' \
  > "$build/compiled-functions.txt"
"$llvm_cov" export -format=text -skip-expansions -instr-profile="$build/corpora.profdata" "$build/bin/tessera.so" \
  > "$build/coverage.json"
# One line per function: times run, source file, name (demangled; internal names lose the
# file prefix clang gives them), whether the module has code for it ("code" or "none").
# Headers read through the build's include roots (links to the source folders) are named by
# their place in the sources.
jq -r --arg root "$root/" --arg sources "$effect_sources" --rawfile compiled "$build/compiled-functions.txt" '
  ($compiled | split("\n") | map({key: ., value: true}) | from_entries) as $hasCode
  | .data[0].functions[]
  | (.filenames[0] | ltrimstr($root) | sub("^build/[^/]+/include-roots/[^/]+/"; "")) as $file
  | select($file | test($sources))
  | "\(.count)\t\($file)\t\(.name | sub("^[^:]*:"; ""))\t\(if $hasCode[.name] then "code" else "none" end)"' \
  "$build/coverage.json" | "$demangle" > "$build/effect-functions.tsv"

grep -v -e '^#' -e '^$' "$unrunnable" > "$build/unrunnable.patterns" || true
total=$(wc -l < "$build/effect-functions.tsv")
reached=$(awk -F'\t' '$1 > 0' "$build/effect-functions.tsv" | wc -l)
awk -F'\t' '$1 == 0 {print $2 ": " $3}' "$build/effect-functions.tsv" | sort > "$build/unreached.txt"
awk -F'\t' '$1 == 0 && $4 == "none" {print $2 ": " $3}' "$build/effect-functions.tsv" | sort > "$build/without-code.txt"
grep -E -f "$build/unrunnable.patterns" "$build/unreached.txt" > "$build/unrunnable.txt" || true
grep -v -E -f "$build/unrunnable.patterns" "$build/unreached.txt" > "$build/missed.txt" || true
unrunnable_count=$(wc -l < "$build/unrunnable.txt")
missed=$(wc -l < "$build/missed.txt")

echo
echo "== effect functions run by fuzz/corpus/{$(IFS=,; echo "${targets[*]}")} =="
echo "reached $reached of $total; $unrunnable_count no input can run ($unrunnable); $missed unreached"
if [[ $missed -gt 0 ]]; then
  without_code=$(grep -c -x -F -f "$build/without-code.txt" "$build/missed.txt" || true)
  echo "unreached effect functions (\"no code\": the module has none for it, $without_code of them):"
  awk 'FILENAME == ARGV[1] {none[$0] = 1; next} {print "  " $0 (($0 in none) ? "   [no code]" : "")}' \
    "$build/without-code.txt" "$build/missed.txt"
  exit 1
fi
