// Rotate drawn the slow way, straight from the turning arithmetic with no module code: the
// tables from their rules, the turned box, the start position, and every destination pixel
// of the update mapped back (start plus column and row steps, multiplied out) and sampled.
//
// The maths is the module's portable double precision (framework/portable-math.h, pinned
// against extended precision by the framework suite), so that the reference gives the same
// bits natively and under wine, as the module must.
#pragma once

#include <algorithm>
#include <cstdint>

#include "framework/portable-math.h"
#include "host/image.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::rotate_reference {

using reference::Channels;

struct Box {
  int l = 0, t = 0, r = 0, b = 0;
  int Width() const { return r - l; }
  int Height() const { return b - t; }
  bool Empty() const { return r <= l || b <= t; }
};

struct Tables {
  int sin[256];
  int cos[256];
};

inline Tables RotateTables() {
  Tables t{};
  for (int i = 0; i < 256; ++i) {
    const double a = i * 6.283185307 / 256.0;
    t.sin[i] = static_cast<int>(math::Sin(a) * 256.0);
    t.cos[i] = static_cast<int>(math::Cos(static_cast<float>(a)) * 256.0);
  }
  t.sin[64] = 256;
  t.sin[192] = -256;
  t.cos[128] = -256;
  return t;
}

// The table index a render turns by: the angle negated.
inline int Inverse(int angle) { return (256 - (angle & 255)) & 255; }

// Truncation toward zero of a float value held in double.
inline int Trunc(double x) { return static_cast<int>(x); }

// The box that p needs turned by angle steps.
inline Box TurnedBox(const Tables& t, int angle, Box p) {
  const int n = angle & 255;
  const int cA = t.cos[n], sA = t.sin[n], cB = t.cos[(n + 64) & 255], sB = t.sin[(n + 64) & 255];
  const int w = p.Width(), h = p.Height();
  const float radius = static_cast<float>(math::Sqrt(w * w + h * h) / 2.0);
  const float corner = static_cast<float>(math::Asin((w / -2.0) / radius));
  const float phi = corner + static_cast<float>(n * 6.283185307 / 256.0);
  const int cx = p.l + w / 2, cy = p.t + h / 2;
  const int x0 = Trunc(math::Sin(phi) * radius + cx);
  const int y0 = Trunc(math::Cos(phi + 3.141592654) * radius + cy);
  const int x[4] = {x0, x0 + ((w * cA) >> 8), x0 + ((h * cB) >> 8), x0 + ((h * cB) >> 8) + ((w * cA) >> 8)};
  const int y[4] = {y0, y0 + ((w * sA) >> 8), y0 + ((h * sB) >> 8), y0 + ((h * sB) >> 8) + ((w * sA) >> 8)};
  return {*std::min_element(x, x + 4), *std::min_element(y, y + 4), *std::max_element(x, x + 4),
          *std::max_element(y, y + 4)};
}

// The sprite's rectangle centred on a stage at the origin.
inline Box Placed(int stageW, int stageH, int spriteW, int spriteH) {
  const int l = stageW / 2 - spriteW / 2, t = stageH / 2 - spriteH / 2;
  return {l, t, l + spriteW, t + spriteH};
}

// The update as Render leaves it: cut to the turned box when the stage holds the box.
inline Box NarrowedUpdate(const Tables& t, int angle, const Box& update, int stageW, int stageH, int spriteW,
                          int spriteH) {
  const Box box = TurnedBox(t, Inverse(angle), Placed(stageW, stageH, spriteW, spriteH));
  if (box.l < 0 || box.t < 0 || box.r > stageW || box.b > stageH) return update;
  const Box m{std::max(update.l, box.l), std::max(update.t, box.t), std::min(update.r, box.r),
              std::min(update.b, box.b)};
  return m.Empty() ? Box{} : m;
}

// One frame: a stage at the origin, a sprite of the colour and alpha views' size centred
// on it, the current angle, the flip, and how samples are taken.
struct Frame {
  int stageW, stageH;
  int spriteW, spriteH;
  int angle;
  bool flip;
  bool bilinear;
  Box update;  // the destination pixels walked
  Box visible{0, 0, 0, 0};  // the part of the sprite sampled (sprite coordinates); empty: all of it
};

struct Steps {
  int colU, colV, rowU, rowV;
};

inline Steps StepsOf(const Tables& t, const Frame& f) {
  const int n = Inverse(f.angle);
  Steps s{t.cos[n], t.sin[n], t.cos[(n + 64) & 255], t.sin[(n + 64) & 255]};
  if (f.flip) s.colU = -s.colU, s.colV = -s.colV;
  return s;
}

// The source position of the stage's top-left pixel, relative to the sprite's top-left.
inline void StartOf(const Frame& f, int& u, int& v) {
  const int n = Inverse(f.angle);
  const int w = f.stageW, h = f.stageH;
  const float radius = static_cast<float>(math::Sqrt(w * w + h * h) / 2.0);
  float corner = static_cast<float>(math::Asin((w / -2.0) / radius));
  if (f.flip) corner = -corner;
  const float phi = corner + static_cast<float>(n * 6.283185307 / 256.0);
  const float x0 = static_cast<float>(static_cast<float>(math::Sin(phi) * radius) * 256.0);
  const float y0 = static_cast<float>(static_cast<float>(math::Cos(phi + 3.141592654) * radius) * 256.0);
  u = Trunc(x0) + (f.spriteW / 2) * 256;
  v = Trunc(y0) + (f.spriteH / 2) * 256;
}

// The position of stage pixel (x, y), 32-bit as the walk wraps it.
inline void PositionOf(const Tables& t, const Frame& f, int x, int y, int& u, int& v) {
  const Steps s = StepsOf(t, f);
  int u0 = 0, v0 = 0;
  StartOf(f, u0, v0);
  u = static_cast<int>(static_cast<std::uint32_t>(u0) + static_cast<std::uint32_t>(x * s.colU + y * s.rowU));
  v = static_cast<int>(static_cast<std::uint32_t>(v0) + static_cast<std::uint32_t>(x * s.colV + y * s.rowV));
}

// The sprite under a position: false outside the visible part (bilinear: one column and
// one row short of its right and bottom edges).
inline bool Sample(const host::Image& colour, const host::Image& alpha, const Frame& f, int u, int v,
                   const InversePalette& palette, int& a, Channels& c) {
  const bool bilinear = f.bilinear;
  const Box part = f.visible.Empty() ? Box{0, 0, alpha.Width(), alpha.Height()} : f.visible;
  const int x = u >> 8, y = v >> 8;
  const int margin = bilinear ? 1 : 0;
  if (x < part.l || y < part.t || x >= part.r - margin || y >= part.b - margin) return false;
  if (!bilinear) {
    a = alpha.At(x, y)[0];
    c = reference::ReadPixel(colour, x, y, palette);
    return true;
  }
  const int tx = u & 255, ty = v & 255;
  const int w11 = (tx * ty) >> 8, w10 = tx - w11, w01 = ty - w11, w00 = 256 - ty - w10;
  const auto mix = [&](int p00, int p10, int p01, int p11) { return (w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11) >> 8; };
  a = mix(alpha.At(x, y)[0], alpha.At(x + 1, y)[0], alpha.At(x, y + 1)[0], alpha.At(x + 1, y + 1)[0]);
  const Channels p00 = reference::ReadPixel(colour, x, y, palette), p10 = reference::ReadPixel(colour, x + 1, y, palette);
  const Channels p01 = reference::ReadPixel(colour, x, y + 1, palette);
  const Channels p11 = reference::ReadPixel(colour, x + 1, y + 1, palette);
  c = {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b)};
  return true;
}

// Every pixel of the update with its sample: visit(x, y, inside, coverage, colour).
template <class Visit>
void ForEachSample(const host::Image& colour, const host::Image& alpha, const Frame& f, const InversePalette& palette,
                   Visit&& visit) {
  const Tables t = RotateTables();
  for (int y = f.update.t; y < f.update.b; ++y)
    for (int x = f.update.l; x < f.update.r; ++x) {
      int u = 0, v = 0, a = 0;
      Channels c{};
      PositionOf(t, f, x, y, u, v);
      const bool inside = Sample(colour, alpha, f, u, v, palette, a, c);
      visit(x, y, inside, a, c);
    }
}

// Render: every pixel of the update composited by the per-pixel rule.
inline void Draw(host::Image& stage, const host::Image& colour, const host::Image& alpha, const Frame& f,
                 const reference::Compositing& k, const InversePalette& palette) {
  ForEachSample(colour, alpha, f, palette, [&](int x, int y, bool inside, int a, Channels c) {
    if (inside) reference::Composite(stage, x, y, c, a, k, palette);
  });
}

// RenderPlanes: coverage (0 outside) into the alpha plane, the colour as three bytes where
// the coverage is above the transparent threshold.
inline void DrawPlanes(host::Image& colourPlane, host::Image& alphaPlane, const host::Image& colour,
                       const host::Image& alpha, const Frame& f, int transparent, const InversePalette& palette) {
  ForEachSample(colour, alpha, f, palette, [&](int x, int y, bool inside, int a, Channels c) {
    alphaPlane.At(x, y)[0] = static_cast<std::uint8_t>(inside ? a : 0);
    if (!inside || a <= transparent) return;
    std::uint8_t* p = colourPlane.At(x, y);
    p[0] = static_cast<std::uint8_t>(c.b);
    p[1] = static_cast<std::uint8_t>(c.g);
    p[2] = static_cast<std::uint8_t>(c.r);
  });
}

}  // namespace tessera::testing::rotate_reference
