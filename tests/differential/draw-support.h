// What the kernel-level differential tests share: picking from a table of hostile values,
// filling colour and alpha of every kind, and naming the first pixel where two images differ.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "host/image.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::differential {

inline int Pick(std::mt19937& random, std::initializer_list<int> values) {
  return *(values.begin() + random() % values.size());
}

// Colour bytes as the host would hold them, or (for wide stages) any byte at all.
inline void FillColour(host::Image& colour, bool fullBytes, std::mt19937& random) {
  reference::Scramble(colour, random);
  if (!fullBytes || colour.Format().bytesPerPixel < 3) return;
  for (int y = 0; y < colour.Height(); ++y)
    for (int x = 0; x < colour.Width(); ++x)
      for (int i = 0; i < 3; ++i) colour.At(x, y)[i] = static_cast<std::uint8_t>(random());
}

// Alpha of every kind, sometimes all transparent or all opaque for whole spans.
inline void FillAlpha(host::Image& alpha, std::mt19937& random) {
  reference::ScrambleAlpha(alpha, random);
  const unsigned mode = random() % 6;
  if (mode > 1) return;
  for (int y = 0; y < alpha.Height(); ++y)
    for (int x = 0; x < alpha.Width(); ++x) alpha.At(x, y)[0] = mode == 0 ? 0 : 255;
}

// Where two images first differ: pixel, drawn bytes and expected bytes; empty when equal.
inline std::string FirstDifference(const host::Image& drawn, const host::Image& expected) {
  const int bytes = drawn.Format().bytesPerPixel;
  for (int y = 0; y < drawn.Height(); ++y)
    for (int x = 0; x < drawn.Width(); ++x)
      if (!std::equal(drawn.At(x, y), drawn.At(x, y) + bytes, expected.At(x, y))) {
        std::ostringstream out;
        out << "pixel (" << x << ", " << y << "): drawn";
        for (int i = 0; i < bytes; ++i) out << " " << static_cast<int>(drawn.At(x, y)[i]);
        out << ", expected";
        for (int i = 0; i < bytes; ++i) out << " " << static_cast<int>(expected.At(x, y)[i]);
        return out.str();
      }
  return "";
}

// The images of one kernel-level draw, filled: the colour and alpha views, the stage and
// its copy for the expected pixels.
struct DrawImages {
  DrawImages(int width, int height, const host::ImageFormat& stageFormat, const host::ImageFormat& colourFormat,
             bool fullWideBytes, std::mt19937& random)
      : colour(width, height, colourFormat),
        alpha(width, height, host::ImageFormat{8, 1, static_cast<std::int32_t>(random() % 3)}),
        stage(width, height, stageFormat),
        expected(width, height, stageFormat) {
    FillColour(colour, fullWideBytes, random);
    FillAlpha(alpha, random);
    reference::Scramble(stage, random);
    // Bit 15 of a word is ignored when read and kept only where a pixel is left alone.
    if (stageFormat.bytesPerPixel == 2)
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) stage.At(x, y)[1] |= static_cast<std::uint8_t>(random() & 0x80u);
    reference::CopyPixels(stage, expected);
  }
  host::Image colour, alpha, stage, expected;
};

}  // namespace tessera::testing::differential
