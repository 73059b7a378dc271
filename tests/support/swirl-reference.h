// Swirl drawn the slow way, straight from the twist arithmetic with no module code: the
// destination cut into four quadrants at its centre, each quadrant's twist summed in
// single-precision floats row by row, every pixel turned back about the centre by its
// table angle and sampled from the colour and alpha views. The sprite's views lie at the
// origin; the stage (or plane) at the origin too.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>

#include "host/image.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::swirl_reference {

using reference::Channels;

// The Swirl rule's tables: a = 2i * 3.141592654 / 256, sin(a) and cos(a rounded to a
// float), times 256, truncated; evaluated in extended precision and rounded to double.
struct Tables {
  int sin[256], cos[256];
  Tables() {
    for (int i = 0; i < 256; ++i) {
      const double a = (i + i) * 3.141592654 / 256.0;
      const double rounded = static_cast<float>(a);
      sin[i] = static_cast<int>(std::trunc(static_cast<double>(std::sin(static_cast<long double>(a))) * 256.0));
      cos[i] = static_cast<int>(std::trunc(static_cast<double>(std::cos(static_cast<long double>(rounded))) * 256.0));
    }
  }
};
inline const Tables& SwirlTables() {
  static const Tables tables;
  return tables;
}

// A float truncated toward zero as the 32-bit machine converts it: out of range is INT32_MIN.
inline int Trunc(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int>(v);
}

struct Box {
  int l, t, r, b;
};

struct Scene {
  int stageW, stageH;
  int spriteW, spriteH;
  int angle;  // the current twist in steps (the render turns by its negation)
  bool bilinear;
  Box update;  // stage coordinates
  int colourW = 0, colourH = 0;  // 0: the sprite's size
};

struct Sample {
  int coverage;
  Channels colour;
};

// The source of stage pixel (x, y) with table angle k.
inline Sample SampleAt(const Scene& s, const host::Image& colour, const host::Image& alpha, int x, int y, int k,
                       int transparent, const InversePalette& palette) {
  const Tables& t = SwirlTables();
  const int dx = x - s.stageW / 2, dy = y - s.stageH / 2;
  const int sx = dx * t.cos[k] - dy * t.sin[k];
  const int sy = dx * t.sin[k] + dy * t.cos[k];
  const int col = sx >> 8, row = sy >> 8;
  const int reach = s.bilinear ? 1 : 0;
  // Both views are sampled about their centre pixels; a sample must lie in both.
  const int cw = s.colourW != 0 ? s.colourW : s.spriteW, ch = s.colourH != 0 ? s.colourH : s.spriteH;
  const auto outside = [&](int w, int h) {
    return col < -(w / 2) || col >= w - w / 2 - reach || row < -(h / 2) || row >= h - h / 2 - reach;
  };
  if (outside(s.spriteW, s.spriteH) || outside(cw, ch)) return {0, {}};
  const int ax = s.spriteW / 2 + col, ay = s.spriteH / 2 + row;
  const int a00 = alpha.At(ax, ay)[0];
  if (a00 <= transparent) return {0, {}};
  const int cx = cw / 2 + col, cy = ch / 2 + row;
  const Channels c00 = reference::ReadPixel(colour, cx, cy, palette);
  if (!s.bilinear) return {a00, c00};
  const int tx = sx & 255, ty = sy & 255;
  const int w11 = (tx * ty) >> 8, w10 = tx - w11, w01 = ty - w11, w00 = 256 - ty - w10;
  const auto mix = [&](int p00, int p10, int p01, int p11) { return (w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11) >> 8; };
  const Channels c10 = reference::ReadPixel(colour, cx + 1, cy, palette);
  const Channels c01 = reference::ReadPixel(colour, cx, cy + 1, palette);
  const Channels c11 = reference::ReadPixel(colour, cx + 1, cy + 1, palette);
  return {mix(a00, alpha.At(ax + 1, ay)[0], alpha.At(ax, ay + 1)[0], alpha.At(ax + 1, ay + 1)[0]),
          {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b)}};
}

// Calls pixel(x, y, k) for every stage pixel that the update and the sprite cover, quadrant
// by quadrant, with the twist's table index k.
template <class Pixel>
void Twist(const Scene& s, Pixel&& pixel) {
  const int cx = s.stageW / 2, cy = s.stageH / 2;
  const int sl = cx - s.spriteW / 2, st = cy - s.spriteH / 2;
  const Box drawn{std::max({s.update.l, 0, sl}), std::max({s.update.t, 0, st}),
                  std::min({s.update.r, s.stageW, sl + s.spriteW}), std::min({s.update.b, s.stageH, st + s.spriteH})};
  const int hw = (s.spriteW + 1) / 2, hh = (s.spriteH + 1) / 2;
  const struct {
    Box area;
    int xs, ys;
  } quadrants[4] = {{{0, 0, cx, cy}, 1, 1},
                    {{cx, 0, s.stageW, cy}, -1, 1},
                    {{0, cy, cx, s.stageH}, 1, -1},
                    {{cx, cy, s.stageW, s.stageH}, -1, -1}};
  for (const auto& q : quadrants) {
    const Box b{std::max(q.area.l, drawn.l), std::max(q.area.t, drawn.t), std::min(q.area.r, drawn.r),
                std::min(q.area.b, drawn.b)};
    if (b.r <= b.l || b.b <= b.t) continue;
    float a = static_cast<float>(-s.angle) / static_cast<float>(hh);
    float f = static_cast<float>(hh - std::abs(b.t - cy)) * a;
    a = static_cast<float>(q.ys) * a;
    for (int y = b.t; y < b.b; ++y) {
      float g = f / static_cast<float>(hw);
      float big = static_cast<float>(hw - std::abs(b.l - cx)) * g;
      g = static_cast<float>(q.xs) * g;
      for (int x = b.l; x < b.r; ++x) {
        pixel(x, y, Trunc(big) & 255);
        big = big + g;
      }
      f = f + a;
    }
  }
}

// Slot 11 into `out`, a copy of the stage before the render.
inline void Draw(host::Image& out, const host::Image& colour, const host::Image& alpha, const Scene& s, int level,
                 int opaque, int transparent, const InversePalette& palette) {
  Twist(s, [&](int x, int y, int k) {
    const Sample p = SampleAt(s, colour, alpha, x, y, k, transparent, palette);
    if (p.coverage == 0) return;
    reference::Composite(out, x, y, p.colour, p.coverage, {reference::Family::kPerPixel, level, opaque, 0}, palette);
  });
}

// Slot 12 into the two planes: every covered pixel's coverage, its colour where that is not 0.
inline void DrawPlanes(host::Image& colourPlane, host::Image& alphaPlane, const host::Image& colour,
                       const host::Image& alpha, const Scene& s, int transparent, const InversePalette& palette) {
  Twist(s, [&](int x, int y, int k) {
    const Sample p = SampleAt(s, colour, alpha, x, y, k, transparent, palette);
    alphaPlane.At(x, y)[0] = static_cast<std::uint8_t>(p.coverage);
    if (p.coverage == 0) return;
    std::uint8_t* c = colourPlane.At(x, y);
    c[0] = static_cast<std::uint8_t>(p.colour.b);
    c[1] = static_cast<std::uint8_t>(p.colour.g);
    c[2] = static_cast<std::uint8_t>(p.colour.r);
  });
}

}  // namespace tessera::testing::swirl_reference
