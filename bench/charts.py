#!/usr/bin/python3
"""Draws the benchmark's tables as charts with Debian's python3-matplotlib (hence Debian's python3,
not whichever python3 comes first on PATH).

    charts.py FIGURES OUT_DIR [NATIVE WIN32]

FIGURES is the tab-separated file tessera-bench writes with --figures (every case that
draws, in ns per pixel, and every target with its yardstick); NATIVE and WIN32 are the
frame timer's "case<TAB>ns per pixel" lines of the two builds. Writes into OUT_DIR:

    peers.png   each effect beside the peers it is held to and a memcpy of its pixels
    scale.png   ns per pixel against sprite size, the effects, their peers and memcpy
    win32.png   the Win32 build's figure over the native one, case by case
"""
import math
import os
import sys
import textwrap

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402

MEMCPY = "limit/memcpy/32/"
TARGET_SIZE = "1024"
EFFECT_COLOUR = "#1f5fa8"
PEER_COLOUR = "#e08a2c"
LIMIT_COLOUR = "#7a7a7a"
MET_COLOUR = "#3a8f3a"
MISSED_COLOUR = "#c0392b"
WIN32_LIMIT = 1.5  # the Win32 build's figure at most this many times the native one
DPI = 110


def read_figures(path):
    figures, targets = {}, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "figure":
                figures[fields[1]] = float(fields[2])
            elif fields[0] == "target":
                targets.append((fields[1], fields[2], float(fields[3]), fields[4]))
    return figures, targets


def read_timer(path):
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.strip().split("\t")
            if len(fields) == 2:
                out[fields[0]] = float(fields[1])
    return out


def variant(case):
    return case.split("/")[0]


def label_bars(ax, bars, values, texts=None):
    top = max(values)
    for bar, v, text in zip(bars, values, texts or [f"{v:.2f}" for v in values]):
        ax.text(bar.get_width() + top * 0.02, bar.get_y() + bar.get_height() / 2, text,
                va="center", fontsize=8)
    ax.set_xlim(0, top * (1.45 if texts else 1.25))


def peers_chart(figures, targets, out):
    """One panel per effect: the effect, each peer yardstick, memcpy of the same pixels."""
    effects = []
    for case, _, _, _ in targets:
        if case not in effects:
            effects.append(case)
    effects = [e for e in effects if e in figures]
    if not effects:
        return False
    columns = 3
    rows = math.ceil(len(effects) / columns)
    fig, axes = plt.subplots(rows, columns, figsize=(16, 2.6 * rows + 1), squeeze=False)
    memcpy = figures.get(MEMCPY + TARGET_SIZE)
    for ax, case in zip(axes.flat, effects):
        names, values, colours = [variant(case)], [figures[case]], [EFFECT_COLOUR]
        memcpy_factor = None
        for effect, yardstick, factor, reading in targets:
            if effect != case:
                continue
            if yardstick.startswith(MEMCPY):
                memcpy_factor = factor
            elif yardstick in figures:
                names.append(reading.replace("below ", "").replace("within 1.3x ", ""))
                values.append(figures[yardstick])
                colours.append(PEER_COLOUR)
        if memcpy is not None:
            names.append("memcpy of the same pixels")
            values.append(memcpy)
            colours.append(LIMIT_COLOUR)
        positions = list(range(len(names)))[::-1]
        bars = ax.barh(positions, values, color=colours, height=0.7)
        ax.set_yticks(positions, [textwrap.fill(n, 30) for n in names], fontsize=8)
        label_bars(ax, bars, values)
        if memcpy is not None and memcpy_factor is not None:
            limit = memcpy * memcpy_factor
            ax.axvline(limit, color=LIMIT_COLOUR, linestyle="--", linewidth=1)
            ax.text(limit, positions[0] + 0.45, f" target {memcpy_factor:g}x memcpy", fontsize=7,
                    color="#444444", va="bottom")
            ax.set_xlim(0, max(ax.get_xlim()[1], limit * 1.4))
        ax.set_title(variant(case), fontsize=10, loc="left", fontweight="bold")
        ax.tick_params(axis="x", labelsize=8)
    for ax in list(axes.flat)[len(effects):]:
        ax.axis("off")
    fig.suptitle("ns per sprite pixel, 32-bit destination, per-pixel family, 1024 square "
                 "(shorter is faster; blue: Tessera, orange: peers, grey: memcpy)", fontsize=11)
    fig.tight_layout(rect=(0, 0, 1, 0.97))
    fig.savefig(os.path.join(out, "peers.png"), dpi=DPI)
    plt.close(fig)
    return True


def scale_chart(figures, targets, out):
    """ns per pixel at each size for every case measured at more than one of them."""
    by_stem = {}
    for case, ns in figures.items():
        stem, _, size = case.rpartition("/")
        if size.isdigit():
            by_stem.setdefault(stem, {})[int(size)] = ns
    effects = sorted({e.rpartition("/")[0] for e, _, _, _ in targets} & by_stem.keys())
    peers = sorted({y.rpartition("/")[0] for _, y, _, _ in targets
                    if not y.startswith(MEMCPY)} & by_stem.keys())
    memcpy = MEMCPY.rstrip("/")
    if not effects:
        return False
    fig, axes = plt.subplots(1, 2, figsize=(15, 6.5), sharey=True)
    colours = plt.get_cmap("tab20")
    for ax, stems, title in ((axes[0], effects, "Tessera effects (32-bit, per-pixel family)"),
                             (axes[1], peers, "peers")):
        for i, stem in enumerate(stems):
            points = sorted(by_stem[stem].items())
            if len(points) < 2:
                continue
            ax.plot([p[0] for p in points], [p[1] for p in points], marker="o", color=colours(i % 20),
                    label=stem.split("/")[0 if stem.split("/")[0] != "peer" else 1])
        if memcpy in by_stem:
            points = sorted(by_stem[memcpy].items())
            ax.plot([p[0] for p in points], [p[1] for p in points], "k--", marker="s", label="memcpy")
        ax.set_xscale("log", base=2)
        ax.set_yscale("log")
        sizes = sorted({s for stem in stems for s in by_stem[stem]})
        ax.set_xticks(sizes, [f"{s} square" for s in sizes])
        ax.set_title(title, fontsize=11)
        ax.set_xlabel("sprite size")
        ax.grid(True, which="both", alpha=0.3)
        ax.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.0, 1.0))
    axes[0].set_ylabel("ns per sprite pixel (log)")
    fig.suptitle("Cost per pixel against sprite size (a flat line: the cost grows with the pixels only)",
                 fontsize=11)
    fig.tight_layout(rect=(0, 0, 1, 0.96))
    fig.savefig(os.path.join(out, "scale.png"), dpi=DPI)
    plt.close(fig)
    return True


def win32_chart(native, windows, out):
    cases = sorted(native.keys() & windows.keys())
    if not cases:
        return False
    ratios = [windows[c] / native[c] for c in cases]
    fig, ax = plt.subplots(figsize=(10, 0.26 * len(cases) + 1.5))
    positions = list(range(len(cases)))[::-1]
    bars = ax.barh(positions, ratios, height=0.7,
                   color=[MET_COLOUR if r <= WIN32_LIMIT else MISSED_COLOUR for r in ratios])
    ax.axvline(WIN32_LIMIT, color="black", linestyle="--", linewidth=1)
    ax.text(WIN32_LIMIT, len(cases) - 0.3, f" target {WIN32_LIMIT}x", fontsize=8, va="bottom")
    ax.axvline(1.0, color=LIMIT_COLOUR, linewidth=0.8)
    ax.set_yticks(positions, [c.replace("/per_pixel/", " ").replace("/1024", "") + " bit" for c in cases],
                  fontsize=8)
    label_bars(ax, bars, ratios,
               [f"{r:.2f}  ({windows[c]:.2f} / {native[c]:.2f} ns/px)" for c, r in zip(cases, ratios)])
    ax.set_xlabel("Win32 build under wine / native build (frame timer, per-pixel family, 1024 square)")
    ax.set_title("Win32 against native (green: within the target, red: over it)", fontsize=11)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "win32.png"), dpi=DPI)
    plt.close(fig)
    return True


def main(argv):
    if len(argv) not in (3, 5):
        sys.stderr.write(__doc__)
        return 2
    figures, targets = read_figures(argv[1])
    out = argv[2]
    os.makedirs(out, exist_ok=True)
    drawn = []
    if peers_chart(figures, targets, out):
        drawn.append("peers.png")
    if scale_chart(figures, targets, out):
        drawn.append("scale.png")
    if len(argv) == 5 and win32_chart(read_timer(argv[3]), read_timer(argv[4]), out):
        drawn.append("win32.png")
    print(f"charts: wrote {', '.join(drawn) or 'nothing'} in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
