#!/usr/bin/env bash
# Peak resident memory of a long animated write: 300 frames of a 1024x1024 photo-like
# sprite with a transparent hole, swirled, written as GIF and as WebP (and as PNG frames,
# for comparison), measured by GNU time. Prints one line per format.
#
#   scripts/animation-memory.sh [build/native/bin/tessera] [FRAMES]
set -euo pipefail
tool=$(realpath "${1:-build/native/bin/tessera}")
frames=${2:-300}
side=1024
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Smooth gradients with fine noise (so that frames have many colours, as a photo has) and
# a transparent disc in the middle.
python3 - "$work/photo.png" "$side" <<'PY'
import random, struct, sys, zlib
path, side = sys.argv[1], int(sys.argv[2])
random.seed(1)
rows = bytearray()
for y in range(side):
    rows.append(0)
    for x in range(side):
        n = random.randrange(24)
        r = (x * 255 // side + n) % 256
        g = (y * 255 // side + n) % 256
        b = ((x + y) * 127 // side + n) % 256
        inside = (x - side // 2) ** 2 + (y - side // 2) ** 2 < (side // 6) ** 2
        rows += bytes((r, g, b, 0 if inside else 255))
def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
open(path, "wb").write(png)
PY

for out in anim.gif anim.webp "frame-%03d.png"; do
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/rss" "$tool" render swirl --sprite "$work/photo.png" --frames "$frames" --quiet \
    --props "[#animMode: #range, #numFrames: $frames, #startDegrees: 0, #endDegrees: 360]" --out "$work/$out"
  end=$(date +%s.%N)
  size=$(du -sk "$work" | cut -f1)
  printf '%-16s peak resident %6d MB, %6.1f s, %7d KB written\n' "$out" $(( $(cat "$work/rss") / 1024 )) \
    "$(echo "$end - $start" | bc)" "$size"
  rm -f "$work"/anim.* "$work"/frame-*.png
done
