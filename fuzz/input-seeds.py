#!/usr/bin/env python3
"""Writes the seeds of fuzz-inputs (fuzz/inputs-fuzz.cpp) into fuzz/corpus/inputs: small
valid PNGs of every colour type and bit depth (interlaced too), palette files, Lingo
literals and calls, and option lines of `tessera render`. Each seed is the reader's number
(its first byte) and then what the reader reads.

    fuzz/input-seeds.py [DIR]
"""
import os
import struct
import sys
import zlib

PNG, PALETTE, LINGO, RENDER_WORDS = range(4)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, colour_type, depth, interlace=False, palette=None, trns=None):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    bits = channels * depth
    row_bytes = (width * bits + 7) // 8
    rows = b""
    for y in range(height):
        row = bytes(((x * 37 + y * 91) & 0xFF) for x in range(row_bytes))
        if colour_type == 3 and depth == 8:  # indices inside the palette (4 entries: any 2-bit index)
            row = bytes(b % (len(palette) // 3) for b in row)
        rows += bytes([y % 5]) + row  # every filter type
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlace else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    if palette is not None:
        out += chunk(b"PLTE", palette)
    if trns is not None:
        out += chunk(b"tRNS", trns)
    if interlace:  # rows of the reduced images: reuse one filter-0 pattern for every pass
        passes = b""
        for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
            pw, ph = (width - x0 + dx - 1) // dx, (height - y0 + dy - 1) // dy
            if pw <= 0 or ph <= 0:
                continue
            passes += (b"\x00" + bytes((pw * bits + 7) // 8)) * ph
        rows = passes
    out += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    return out


def seeds():
    grey_palette = bytes(v for i in range(4) for v in (i * 85, i * 85, i * 85))
    yield "png-grey-1", PNG, png(9, 3, 0, 1)
    yield "png-grey-2", PNG, png(7, 3, 0, 2)
    yield "png-grey-4", PNG, png(5, 3, 0, 4)
    yield "png-grey-8", PNG, png(4, 4, 0, 8)
    yield "png-grey-16", PNG, png(3, 2, 0, 16)
    yield "png-grey-trns", PNG, png(4, 2, 0, 8, trns=b"\x00\x25")
    yield "png-rgb-8", PNG, png(4, 3, 2, 8)
    yield "png-rgb-16", PNG, png(3, 2, 2, 16)
    yield "png-rgb-trns", PNG, png(3, 2, 2, 8, trns=b"\x00\x10\x00\x20\x00\x30")
    yield "png-palette-8", PNG, png(4, 3, 3, 8, palette=grey_palette, trns=b"\x00\x80")
    yield "png-palette-2", PNG, png(6, 2, 3, 2, palette=grey_palette)
    yield "png-grey-alpha-8", PNG, png(3, 3, 4, 8)
    yield "png-grey-alpha-16", PNG, png(2, 2, 4, 16)
    yield "png-rgba-8", PNG, png(4, 4, 6, 8)
    yield "png-rgba-16", PNG, png(2, 3, 6, 16)
    yield "png-rgba-interlaced", PNG, png(9, 9, 6, 8, interlace=True)
    yield "png-one-pixel", PNG, png(1, 1, 2, 8)
    yield "png-no-iend", PNG, png(2, 2, 2, 8)[:-12]

    lines = "\n".join(f"{i} {(i * 3) % 256} {255 - i}" for i in range(256)) + "\n"
    yield "palette-plain", PALETTE, lines.encode()
    yield "palette-crlf-comments", PALETTE, ("# grey ramp\r\n\r\n" + lines.replace("\n", "\r\n")).encode()
    yield "palette-short", PALETTE, b"0 0 0\n255 255 255\n"

    for i, text in enumerate([
        "[#animMode: #range, #relativeTo: point(10, 20), #numFrames: 30]",
        "[#degrees: -45, #radians: 1.5E-7, #flip: TRUE, #easeIn: FALSE]",
        '[1, "two", #three, [4, [5]], rect(0, 0, 100, 50), .5, -.5, 2e3]',
        "[:]", "[]", "-2147483648", '["key": 1, 7: #seven]',
        "GetRotatedRect(rect(0, 0, 100, 50), 45)", "GetAngle()", "SetMagPoint(point(3, 4))",
    ]):
        yield f"lingo-{i:02d}", LINGO, text.encode()

    for i, words in enumerate([
        ["rgb", "--frames", "3", "--props", "[#redShift: 40]"],
        ["rotate", "--depth", "16", "--stage-size", "64x48", "--background", "102030", "--out", "r-%03d.png"],
        ["mosaic", "--depth", "8", "--palette", "p.txt", "--wide-colour", "--wide-stage", "--trace"],
        ["swirl", "--call@2", "GetAngle()", "--stop@3", "--resume@5", "--reset@6", "--frames", "8"],
        ["magnify", "--sprite", "s.png", "--stage", "t.png", "--blend", "128", "--copy", "--clip", "2"],
        ["seurat", "--props@2", "[#intensity: 5, #radius: 2]", "--planes", "--no-runs"],
        ["snow", "--update", "-5,0,40,2147483647", "--opaque", "200", "--transparent", "9"],
        ["snow", "--depth", "12"], ["hsb", "--frames", "0"], ["lineskip", "--stage-size", "0x0"],
    ]):
        yield f"render-{i:02d}", RENDER_WORDS, "\n".join(words).encode()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "inputs")
    os.makedirs(folder, exist_ok=True)
    for name, reader, payload in seeds():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([reader]) + payload)


if __name__ == "__main__":
    main()
