// Seurat's dot shapes, relative to the pixel (x, y) that carries the dot (x to the right,
// y downward), and the margins by which the update rectangle is shrunk so that every pixel
// of every dot lies inside the rectangle the host passed.
#pragma once

#include <cstdint>

#include "interface/rect.h"

namespace tessera {

constexpr int kMaxDotPixels = 12;

struct DotShape {
  int count;
  Point pixels[kMaxDotPixels];
  // How far the shape reaches past its pixel on each side.
  std::int32_t left, top, right, bottom;
};

// Radius 1 or less: the pixel alone.
inline constexpr DotShape kSingleDot = {1, {{0, 0}}, 0, 0, 0, 0};
// Radius 2: the 2 by 2 block down and right of the pixel.
inline constexpr DotShape kSquareDot = {4, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 0, 0, 1, 1};
// Radius 3 or more: the 4 by 4 block from (x - 1, y - 1) to (x + 2, y + 2) without its corners.
inline constexpr DotShape kRoundDot = {
    12,
    {{0, -1}, {1, -1},
     {-1, 0}, {0, 0}, {1, 0}, {2, 0},
     {-1, 1}, {0, 1}, {1, 1}, {2, 1},
     {0, 2}, {1, 2}},
    1, 1, 2, 2};

constexpr std::int32_t kSquareDotRadius = 2;

inline const DotShape& DotShapeFor(std::int32_t radius) {
  if (radius < kSquareDotRadius) return kSingleDot;
  return radius == kSquareDotRadius ? kSquareDot : kRoundDot;
}

// The update rectangle shrunk by the shape's reach; empty (all edges at the left-top
// corner) when the shape does not fit.
inline void ShrinkForDots(Rect& update, const DotShape& shape) {
  const std::int32_t l = Add32(update.left, shape.left);
  const std::int32_t t = Add32(update.top, shape.top);
  const std::int32_t r = Sub32(update.right, shape.right);
  const std::int32_t b = Sub32(update.bottom, shape.bottom);
  if (r <= l || b <= t) {
    update.Set(update.left, update.top, update.left, update.top);
  } else {
    update.Set(l, t, r, b);
  }
}

}  // namespace tessera
