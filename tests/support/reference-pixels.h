// Plain references for conformance tests, written straight from the pixel formats and the
// compositing rules with no module code: how a view stores a colour, one pixel composited
// by each family's rule, and random pixels and coverage of every kind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "host/image.h"
#include "interface/inverse-palette.h"

namespace tessera::testing::reference {

// Channels in a view's precision: 8 bits, or 5 at depth 16.
struct Channels {
  int r, g, b;
};

enum class Family { kPerPixel, kWholeSprite, kCopy };

// Bytes 2, 1, 0 of a pixel of 3 or more bytes, the 5-bit fields of a word, the palette
// colour of an index.
inline Channels ReadPixel(const host::Image& image, int x, int y, const InversePalette& palette) {
  const std::uint8_t* p = image.At(x, y);
  const int bytes = image.Format().bytesPerPixel;
  if (bytes >= 3) return {p[2], p[1], p[0]};
  if (bytes == 2) {
    const int word = p[0] | (p[1] << 8);
    return {(word >> 10) & 31, (word >> 5) & 31, word & 31};
  }
  const std::uint8_t* entry = palette.entries + 4 * p[0];
  return {entry[0], entry[1], entry[2]};
}

// The inverse: three bytes, a word with bit 15 clear, the inverse table's index.
inline void WritePixel(host::Image& image, int x, int y, Channels c, const InversePalette& palette) {
  std::uint8_t* p = image.At(x, y);
  const int bytes = image.Format().bytesPerPixel;
  if (bytes >= 3) {
    p[0] = static_cast<std::uint8_t>(c.b);
    p[1] = static_cast<std::uint8_t>(c.g);
    p[2] = static_cast<std::uint8_t>(c.r);
  } else if (bytes == 2) {
    const int word = (c.r << 10) | (c.g << 5) | c.b;
    p[0] = static_cast<std::uint8_t>(word);
    p[1] = static_cast<std::uint8_t>(word >> 8);
  } else {
    p[0] = palette.inverseTable[(c.r >> 3) * 1024 + (c.g >> 3) * 32 + (c.b >> 3)];
  }
}

inline int Mix(int d, int c, int w) { return d + (((c - d) * w) >> 8); }

struct Compositing {
  Family family = Family::kWholeSprite;
  int level = 255, opaque = 255, transparent = 0;
};

// What a family's rule does with a pixel of alpha `a`: leaves it alone, writes the new
// colour as it is, or blends it by the weight returned. The whole-sprite family classes
// alpha as the host's run list does: 0, 1..254, 255.
constexpr int kLeftAlone = -2;
constexpr int kWrittenAsIs = -1;
inline int WeightOf(int a, const Compositing& k) {
  const int scaled = k.level == 255 ? a : (a * k.level) >> 8;
  switch (k.family) {
    case Family::kCopy:
      return a <= k.transparent ? kLeftAlone : kWrittenAsIs;
    case Family::kPerPixel:
      if (a <= k.transparent) return kLeftAlone;
      return a >= k.opaque && k.level == 255 ? kWrittenAsIs : scaled;
    case Family::kWholeSprite:
      if (a == 0) return kLeftAlone;
      return a == 255 && k.level == 255 ? kWrittenAsIs : scaled;
  }
  return kLeftAlone;
}

// The new colour c of a pixel with alpha a, composited into `out` by the family's rule.
inline void Composite(host::Image& out, int x, int y, Channels c, int a, const Compositing& k,
                      const InversePalette& palette) {
  const int w = WeightOf(a, k);
  if (w == kLeftAlone) return;
  if (w != kWrittenAsIs) {
    const Channels d = ReadPixel(out, x, y, palette);
    c = {Mix(d.r, c.r, w), Mix(d.g, c.g, w), Mix(d.b, c.b, w)};
  }
  WritePixel(out, x, y, c, palette);
}

// Random bytes in every pixel; 5-bit channels kept to 5 bits, bit 15 of words clear.
inline void Scramble(host::Image& image, std::mt19937& random) {
  const host::ImageFormat& f = image.Format();
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      std::uint8_t* p = image.At(x, y);
      for (int i = 0; i < f.bytesPerPixel; ++i) p[i] = static_cast<std::uint8_t>(random());
      if (f.depth == 16 && f.bytesPerPixel == 2) p[1] &= 0x7f;
      if (f.depth == 16 && f.bytesPerPixel >= 3)
        for (int i = 0; i < 3; ++i) p[i] &= 31;
    }
}

// Coverage of every kind: a quarter transparent, a quarter opaque, the rest translucent.
inline void ScrambleAlpha(host::Image& alpha, std::mt19937& random) {
  for (int y = 0; y < alpha.Height(); ++y)
    for (int x = 0; x < alpha.Width(); ++x) {
      const unsigned kind = random() % 4;
      alpha.At(x, y)[0] = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : 1 + random() % 254);
    }
}

// Every pixel's bytes of one image into another of the same size and format.
inline void CopyPixels(const host::Image& from, host::Image& to) {
  const int bytes = from.Format().bytesPerPixel;
  for (int y = 0; y < from.Height(); ++y)
    for (int x = 0; x < from.Width(); ++x) std::copy_n(from.At(x, y), bytes, to.At(x, y));
}

// One format pairing of the recolouring kernels: the stage's and the colour view's formats
// and the family that draws them.
struct FormatCase {
  const char* name;
  host::ImageFormat stage;
  host::ImageFormat colour;
  Family family;
};

// Parameterised tests print a case by its name (found by argument-dependent lookup).
inline void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

inline const host::ImageFormat k32{32, 4, 0}, k24{24, 3, 2}, k16{16, 2, 0}, k16Wide{16, 3, 0},
    k16Wide4{16, 4, 1}, k8{8, 1, 3}, k8Wide{8, 3, 0}, k8Wide4{8, 4, 0};

}  // namespace tessera::testing::reference
