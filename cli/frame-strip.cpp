/*
 * Copies equally sized frames row by row into one larger picture laid out as a grid.
 */
#include "cli/frame-strip.h"

#include <algorithm>
#include <cstring>

namespace tessera::cli {

host::RgbaPicture FrameStrip(const std::vector<host::RgbaPicture>& frames) {
  // Without this return columns would be 0 and the division for rows would fail.
  if (frames.empty()) return {};
  const std::int32_t count = static_cast<std::int32_t>(frames.size());
  const std::int32_t columns = std::min(count, kStripColumns);
  // Rounds up: 23 frames in 10 columns give (23 + 9) / 10 = 3 rows.
  const std::int32_t rows = (count + columns - 1) / columns;
  const std::int32_t w = frames[0].width, h = frames[0].height;
  host::RgbaPicture strip(columns * w + (columns - 1) * kStripGap, rows * h + (rows - 1) * kStripGap);
  const std::size_t rowBytes = static_cast<std::size_t>(w) * host::kRgbaBytes;
  for (std::int32_t i = 0; i < count; ++i) {
    // Frame 12 lands in column 2 of row 1, at left 2 * (w + 2) and top h + 2. The gap pixels are
    // never written and keep the new picture's initial value.
    const std::int32_t left = (i % columns) * (w + kStripGap), top = (i / columns) * (h + kStripGap);
    for (std::int32_t y = 0; y < h; ++y) std::memcpy(strip.At(left, top + y), frames[i].At(0, y), rowBytes);
  }
  return strip;
}

}  // namespace tessera::cli
