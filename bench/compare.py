#!/usr/bin/env python3
"""Sets two builds' benchmark runs side by side (scripts/bench.sh --baseline).

    compare.py --before RUN.json... --after RUN.json...

Each RUN.json is a Google Benchmark JSON output of one round. Every case's fastest figure
over the rounds is kept for each build (the machine is shared: the least disturbed round is
the closest to the code's own cost), and the cases both builds measured are printed as a
Markdown table with the ratio after/before, slowest first.
"""
import json
import re
import statistics
import sys

SLOWER = 1.05  # a ratio above this is called slower: about the spread of a quiet round here
CHANGED = "changed_share"
# A case run a fixed number of times carries "/iterations:N" in its name; one build may fix
# the count where the other does not.
FIXED_ITERATIONS = re.compile(r"/iterations:\d+")


def fastest(paths):
    best, silent = {}, set()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            runs = json.load(f)["benchmarks"]
        for run in runs:
            if run.get("run_type") != "iteration" or "ns_per_px" not in run or run.get("error_occurred"):
                continue
            name = FIXED_ITERATIONS.sub("", run["run_name"])
            if run.get(CHANGED) == 0:
                silent.add(name)
            best[name] = min(best.get(name, float("inf")), run["ns_per_px"])
    return best, silent


def main(argv):
    if "--before" not in argv or "--after" not in argv:
        sys.stderr.write(__doc__)
        return 2
    split = argv.index("--after")
    before, silent_before = fastest(argv[argv.index("--before") + 1:split])
    after, silent_after = fastest(argv[split + 1:])
    silent = silent_before | silent_after
    cases = sorted((before.keys() & after.keys()) - silent)
    if not cases:
        print("compare: no case measured by both builds")
        return 1
    ratios = {c: after[c] / before[c] for c in cases}
    slower = [c for c in cases if ratios[c] > SLOWER]
    print(f"Before/after, the fastest of each build's rounds, ns per sprite pixel; {len(cases)} cases, "
          f"{len(slower)} slower by more than {round((SLOWER - 1) * 100)} %, "
          f"median ratio {statistics.median(ratios.values()):.3f}.\n")
    print("| case | before ns/px | after ns/px | after / before | |")
    print("|---|---:|---:|---:|---|")
    for c in sorted(cases, key=lambda c: -ratios[c]):
        mark = "**slower**" if c in slower else ("faster" if ratios[c] < 1 / SLOWER else "")
        print(f"| {c} | {before[c]:.3f} | {after[c]:.3f} | {ratios[c]:.3f} | {mark} |")
    only = sorted((before.keys() ^ after.keys()) - silent)
    if only:
        print(f"\nMeasured by one build only: {', '.join(only)}.")
    if silent:
        print(f"\nDraw nothing (left out): {', '.join(sorted(silent))}.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
