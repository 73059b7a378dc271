// What the kernel differential tests share: random compositing values at and beyond their
// ends, coverage of every kind, the first difference of two images, and a fixture with the
// host's palette whose ceiling on the instruction set is lifted after each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "compositing/lanes/instruction-set.h"
#include "host/host.h"
#include "host/image.h"
#include "host/palette.h"
#include "tests/differential/each-instruction-set.h"
#include "tests/differential/hostile-alpha.h"
#include "tests/differential/image-difference.h"
#include "tests/differential/pick.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::differential {

struct CompositingValues {
  int level, opaque, transparent;
};

// Levels above 255 blend out of the channel range: only unpacked stages store such values
// as the plain arithmetic gives them (words and indices mask them first).
inline CompositingValues RandomCompositing(std::mt19937& random, bool unpacked) {
  CompositingValues v{};
  v.level = unpacked ? Pick(random, {255, 255, 254, 128, 1, 0, 256, 300, 1000, static_cast<int>(random() % 256)})
                     : Pick(random, {255, 255, 254, 128, 1, 0, static_cast<int>(random() % 256)});
  v.opaque = Pick(random, {255, 255, 200, 1, 0, -3, 256, 400, static_cast<int>(random() % 256)});
  v.transparent = Pick(random, {0, 0, 30, 254, 255, -1, -9, 300, static_cast<int>(random() % 256)});
  return v;
}

// Alpha of every kind, sometimes all transparent or all opaque for whole spans; the bytes
// of a wider alpha pixel past its first hold anything (no kernel may read them as alpha).
inline void FillAlpha(host::Image& alpha, std::mt19937& random) {
  ScrambleWideAlpha(alpha, random);
  const unsigned mode = random() % 6;
  if (mode > 1) return;
  for (int y = 0; y < alpha.Height(); ++y)
    for (int x = 0; x < alpha.Width(); ++x) alpha.At(x, y)[0] = mode == 0 ? 0 : 255;
}

// Colour bytes as the host holds them, or (for wide views) any byte at all: 5-bit views
// are then read above 31 too.
inline void FillColour(host::Image& colour, bool fullBytes, std::mt19937& random) {
  reference::Scramble(colour, random);
  if (!fullBytes || colour.Format().bytesPerPixel < 3) return;
  for (int y = 0; y < colour.Height(); ++y)
    for (int x = 0; x < colour.Width(); ++x)
      for (int i = 0; i < 3; ++i) colour.At(x, y)[i] = static_cast<std::uint8_t>(random());
}

// The images of one kernel-level draw, filled: the colour and alpha views (alpha pixels of
// `alphaBytes` bytes), the stage and its copy for the expected pixels.
struct DrawImages {
  DrawImages(int width, int height, const host::ImageFormat& stageFormat, const host::ImageFormat& colourFormat,
             bool fullWideBytes, std::mt19937& random, int alphaBytes = 1)
      : colour(width, height, colourFormat),
        alpha(width, height, host::ImageFormat{8 * alphaBytes, alphaBytes, static_cast<std::int32_t>(random() % 3)}),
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

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }
  void TearDown() override { LaneIsaCeiling() = LaneIsa::kAvx2; }
  host::Host host;
  host::HostPalette palette{host.Services()};  // the inverse table takes a while to build
};

}  // namespace tessera::testing::differential
