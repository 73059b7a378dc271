// Magnify drawn the slow way, straight from the lens arithmetic with no module code: the
// update narrowed by the lens rectangle, then every pixel under it sampled at its scaled
// offset from the anchor and composited by its own alpha. A pixel whose sample (or, when
// interpolating, a neighbour of it) would lie outside the colour view is left alone.
#pragma once

#include <algorithm>

#include "host/image.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::magnify_reference {

using reference::Channels;

struct Box {
  int l = 0, t = 0, r = 0, b = 0;
  bool Empty() const { return r <= l || b <= t; }
};

inline Box Meet(const Box& a, const Box& b) {
  Box m{std::max(a.l, b.l), std::max(a.t, b.t), std::min(a.r, b.r), std::min(a.b, b.b)};
  return m.Empty() ? Box{} : m;
}

// One frame's inputs. The stage (destination) lies at the origin.
struct Lens {
  int stageW, stageH;
  int spriteW, spriteH;
  int colourW, colourH;
  int step;           // 1/256 pixel of source per destination pixel
  int magX, magY;
  bool decision;      // the frame's interpolation decision (it narrows the clip)
  bool bilinear;      // the kernel samples four neighbours
  int clip = 0;       // the clip argument; not 0: the colour view's whole image clips
  Box colourWhole{};  // that whole image, destination coordinates
  Box update{};       // destination coordinates
};

inline Box Sprite(const Lens& k) {
  const int l = k.stageW / 2 - k.spriteW / 2, t = k.stageH / 2 - k.spriteH / 2;
  return {l, t, l + k.spriteW, t + k.spriteH};
}

// The update rectangle as the lens leaves it.
inline Box NarrowedUpdate(const Lens& k) {
  const Box sprite = Sprite(k);
  const int x0 = k.stageW / 2 + k.magX, y0 = k.stageH / 2 + k.magY;
  Box clip = k.clip != 0 ? k.colourWhole : sprite;
  if (k.decision) --clip.r, --clip.b;
  const Box r0{x0 - k.spriteW / 2, y0 - k.spriteH / 2, x0 - k.spriteW / 2 + k.spriteW, y0 - k.spriteH / 2 + k.spriteH};
  const auto scaled = [&](int distance) {
    const int d = (distance * k.step) >> 8;
    return d < 0 ? d + 1 : d;
  };
  const Box r1{x0 - scaled(x0 - r0.l), y0 - scaled(y0 - r0.t), x0 + scaled(r0.r - x0), y0 + scaled(r0.b - y0)};
  if (clip.l <= r1.l && clip.t <= r1.t && clip.r >= r1.r && clip.b >= r1.b) return Meet(k.update, sprite);

  const Box cut = Meet(r1, clip);
  const auto back = [&](int e, int centre) {
    return centre + static_cast<int>(static_cast<long long>(e - centre) * 256 / k.step);
  };
  Box lens{back(cut.l, x0), back(cut.t, y0), back(cut.r, x0), back(cut.b, y0)};
  const int margin = (k.step + 256) / 257;  // ceil(step / 257) for steps above 0
  const int topMargin = lens.t + margin <= y0 ? margin : 0;
  const int bottomMargin = lens.b - margin >= y0 ? margin : 0;
  const int dx = sprite.l - r0.l, dy = sprite.t - r0.t;
  lens = {lens.l + dx, lens.t + dy, lens.r + dx, lens.b + dy};
  Box u = Meet(k.update, lens);
  if (u.Empty()) return {};
  u.t += topMargin;
  u.b -= bottomMargin;
  return u.Empty() ? Box{} : u;
}

inline Channels Bilinear(const host::Image& colour, int col, int row, int tx, int ty, const InversePalette& palette) {
  const int w11 = (tx * ty) >> 8, w01 = ty - w11, w10 = tx - w11, w00 = 256 - ty - tx + w11;
  const Channels p00 = reference::ReadPixel(colour, col, row, palette);
  const Channels p10 = reference::ReadPixel(colour, col + 1, row, palette);
  const Channels p01 = reference::ReadPixel(colour, col, row + 1, palette);
  const Channels p11 = reference::ReadPixel(colour, col + 1, row + 1, palette);
  const auto mix = [&](int a, int b, int c, int d) { return (w00 * a + w10 * b + w01 * c + w11 * d) >> 8; };
  return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b)};
}

// Draws the frame into `out` (a copy of the stage before the render).
inline void Draw(host::Image& out, const host::Image& colour, const host::Image& alpha, const Lens& k,
                 const reference::Compositing& compositing, const InversePalette& palette) {
  const Box sprite = Sprite(k);
  const Box drawn = Meet(Meet(NarrowedUpdate(k), sprite), Box{0, 0, k.stageW, k.stageH});
  const int cx = sprite.l + k.spriteW / 2, cy = sprite.t + k.spriteH / 2;
  const int reach = k.bilinear ? 1 : 0;
  for (int y = drawn.t; y < drawn.b; ++y) {
    for (int x = drawn.l; x < drawn.r; ++x) {
      const int a = alpha.At(x - sprite.l, y - sprite.t)[0];
      if (a <= compositing.transparent) continue;
      const int u = (x - cx) * k.step, v = (y - cy) * k.step;
      const int col = k.colourW / 2 + k.magX + (u >> 8);
      const int row = k.colourH / 2 + k.magY + (v >> 8);
      if (col < 0 || row < 0 || col + reach >= k.colourW || row + reach >= k.colourH) continue;
      const Channels c = k.bilinear ? Bilinear(colour, col, row, u & 255, v & 255, palette)
                                    : reference::ReadPixel(colour, col, row, palette);
      reference::Composite(out, x, y, c, a, compositing, palette);
    }
  }
}

}  // namespace tessera::testing::magnify_reference
