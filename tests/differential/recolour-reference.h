// Plain recolouring references for the differential tests: the rules of RGB and HSB (their
// references in tests/support) and a channel swap written with plain ints, and a
// whole-sprite walk that follows the run list itself (runs cut at the row's end, short rows
// left alone), so that hostile run lists can be compared too.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "host/image.h"
#include "tests/support/hsb-reference.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/rgb-reference.h"

namespace tessera::testing::differential {

namespace px = reference;

using reference::RgbReference;

inline px::Channels HsbReference(px::Channels c, const hsb_reference::Adjust& a, bool fiveBit) {
  const hsb_reference::Colour n = hsb_reference::Recolour({c.r, c.g, c.b}, a, fiveBit);
  return {n.r, n.g, n.b};
}

// Red from blue, green from red, blue from green.
inline px::Channels SwapReference(px::Channels c) { return {c.b, c.r, c.g}; }

// The whole-sprite family over the run list: transparent runs skipped, translucent runs
// blended by alpha (scaled by a level below 255), opaque runs written at level 255.
template <class Recolour>
void WholeSpriteReference(host::Image& out, const host::Image& colour, const host::Image& alpha,
                          const std::vector<std::uint16_t>& runs, int level, const InversePalette& palette,
                          const Recolour& recolour) {
  std::size_t r = 0;
  for (int y = 0; y < alpha.Height(); ++y) {
    int x = 0;
    for (;;) {
      const int clear = runs[r], soft = runs[r + 1], solid = runs[r + 2];
      r += 3;
      if (clear == 0 && soft == 0 && solid == 0) break;
      x += std::min(clear, alpha.Width() - x);
      for (int kind = 0; kind < 2; ++kind) {
        const int end = x + std::min(kind == 0 ? soft : solid, alpha.Width() - x);
        for (; x < end; ++x) {
          px::Channels c = recolour(px::ReadPixel(colour, x, y, palette));
          if (kind == 0 || level != 255) {
            const int a = alpha.At(x, y)[0];
            const int w = level == 255 ? a : (a * level) >> 8;
            const px::Channels d = px::ReadPixel(out, x, y, palette);
            c = {px::Mix(d.r, c.r, w), px::Mix(d.g, c.g, w), px::Mix(d.b, c.b, w)};
          }
          px::WritePixel(out, x, y, c, palette);
        }
      }
    }
  }
}

// Per-pixel and copy families, pixel by pixel.
template <class Recolour>
void ByAlphaReference(host::Image& out, const host::Image& colour, const host::Image& alpha,
                      const px::Compositing& k, const InversePalette& palette, const Recolour& recolour) {
  for (int y = 0; y < alpha.Height(); ++y)
    for (int x = 0; x < alpha.Width(); ++x) {
      const int a = alpha.At(x, y)[0];
      if (a <= k.transparent) continue;  // the rule is not even asked
      px::Composite(out, x, y, recolour(px::ReadPixel(colour, x, y, palette)), a, k, palette);
    }
}

// A run list of the alpha view as the host builds it, or (hostile) with random counts that
// overshoot or fall short of the rows.
inline std::vector<std::uint16_t> RunsOf(const host::Image& alpha, bool hostile, std::mt19937& random) {
  std::vector<std::uint16_t> runs;
  for (int y = 0; y < alpha.Height(); ++y) {
    if (hostile) {
      const int segments = static_cast<int>(random() % 4);
      for (int i = 0; i < segments; ++i)
        for (int k = 0; k < 3; ++k) runs.push_back(static_cast<std::uint16_t>(random() % (alpha.Width() + 8)));
    } else {
      int x = 0;
      while (x < alpha.Width()) {
        std::uint16_t count[3] = {0, 0, 0};
        for (int kind = 0; kind < 3; ++kind)
          while (x < alpha.Width()) {
            const int a = alpha.At(x, y)[0];
            if ((a == 0 ? 0 : a == 255 ? 2 : 1) != kind) break;
            ++count[kind];
            ++x;
          }
        runs.insert(runs.end(), count, count + 3);
      }
    }
    runs.insert(runs.end(), {0, 0, 0});
  }
  return runs;
}

}  // namespace tessera::testing::differential
