// The parts the pattern effects' kernels draw in the differential tests: windows of one
// size into larger images, so that rows lie further apart than a part is wide and a write
// outside a part shows, and the widths they are tried at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

#include "host/image.h"
#include "interface/rect.h"

namespace tessera::testing::differential {

// A part of `width` x `height` pixels at (left, top) of an image `margin` pixels larger.
struct Window {
  std::int32_t left, top, width, height;
  Rect Bounds() const { return Rect(left, top, left + width, top + height); }
};

inline Window RandomWindow(std::mt19937& random, std::int32_t width, std::int32_t height) {
  return {static_cast<std::int32_t>(random() % 3), static_cast<std::int32_t>(random() % 3), width, height};
}

// The window's pixels of `from` into `to` (the window's size), or back when `back`.
inline void CopyWindow(host::Image& big, const Window& w, host::Image& small, bool back) {
  const int bytes = big.Format().bytesPerPixel;
  for (int y = 0; y < w.height; ++y)
    for (int x = 0; x < w.width; ++x) {
      std::uint8_t* outer = big.At(w.left + x, w.top + y);
      std::uint8_t* inner = small.At(x, y);
      if (back) {
        std::copy_n(inner, bytes, outer);
      } else {
        std::copy_n(outer, bytes, inner);
      }
    }
}

// Widths around the span and vector lengths, odd ones for the tails.
inline int RandomWidth(std::mt19937& random) {
  static constexpr int kEdges[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129};
  return random() % 3 == 0 ? kEdges[random() % std::size(kEdges)] : 1 + static_cast<int>(random() % 150);
}

}  // namespace tessera::testing::differential
