// RGB drawn through the binary interface in every format and family, compared with pixels
// computed here straight from the arithmetic.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "tests/support/format-tables.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/rgb-reference.h"

namespace tessera::testing {
namespace {

using reference::Channels;
using reference::Family;
using reference::FormatCase;
using reference::k32;

// The whole frame as the compositing rules say it must come out.
void DrawExpected(host::Image& expected, const RenderSetup& s, Channels shift, Family family) {
  const InversePalette& pal = *const_cast<RenderSetup&>(s).palette.Get();
  const bool fiveBit = s.colour.Format().depth == 16;
  const reference::Compositing rule{family, s.blendLevel, s.record.opaqueThreshold, s.record.transparentThreshold};
  for (int y = 0; y < s.alpha.Height(); ++y)
    for (int x = 0; x < s.alpha.Width(); ++x) {
      const Channels c = reference::ReadPixel(s.colour, x, y, pal);
      reference::Composite(expected, x, y, reference::RgbReference(c, shift.r, shift.g, shift.b, fiveBit),
                           s.alpha.At(x, y)[0], rule, pal);
    }
}

void Randomise(host::Image& image, std::mt19937& random) {
  const auto& f = image.Format();
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      for (int i = 0; i < f.bytesPerPixel; ++i) {
        int v = static_cast<int>(random() & 255);
        // Wide 16-bit formats keep one 5-bit channel in each of the first three bytes. A larger
        // value would not be a valid channel, so the comparison would test meaningless input.
        if (f.depth == 16 && f.bytesPerPixel >= 3 && i < 3) v &= 31;  // 5-bit channels
        if (f.depth == 16 && f.bytesPerPixel == 2 && i == 1) v &= 0x7f;  // bit 15 clear
        image.At(x, y)[i] = static_cast<std::uint8_t>(v);
      }
}

// Alpha with every class present: transparent, opaque and soft values.
void RandomAlpha(host::Image& alpha, std::mt19937& random) {
  for (int y = 0; y < alpha.Height(); ++y)
    for (int x = 0; x < alpha.Width(); ++x) {
      // A quarter of the pixels get 0, a quarter 255 and the rest 1 to 254. Evenly spread values
      // would rarely hit the two ends in an image this small.
      const int pick = static_cast<int>(random() % 4);
      alpha.At(x, y)[0] = static_cast<std::uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : 1 + random() % 254);
    }
}

class RgbRenderTest : public ModuleTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(RgbRenderTest, MatchesTheReferenceAcrossShiftsLevelsAndThresholds) {
  const FormatCase& fc = GetParam();
  struct Variation {
    Channels shift;
    int level, opaque, transparent;
  };
  const Variation variations[] = {
      {{0, 0, 0}, 255, 255, 0},   {{40, -60, 300}, 255, 255, 0}, {{4, 8, -1}, 254, 255, 0},
      {{-300, 17, 90}, 128, 200, 30}, {{12, 12, 12}, 255, 128, 127},
  };
  std::mt19937 random(1234);
  auto& rgb = Make("rgb");
  for (const Variation& v : variations) {
    RenderSetup s(host, 13, 9, fc.stage, fc.colour);
    Randomise(s.colour, random);
    Randomise(s.destination, random);
    RandomAlpha(s.alpha, random);
    s.blendLevel = v.level;
    s.record.opaqueThreshold = v.opaque;
    s.record.transparentThreshold = v.transparent;
    s.copyFlag = fc.family == Family::kCopy;
    s.useRuns = fc.family == Family::kWholeSprite;
    // The whole-sprite family ignores the thresholds; keep them at their defaults there.
    if (fc.family == Family::kWholeSprite) s.record.opaqueThreshold = 255, s.record.transparentThreshold = 0;

    const std::string props = "[#animMode: #static, #redShift: " + std::to_string(v.shift.r) +
                              ", #greenShift: " + std::to_string(v.shift.g) +
                              ", #blueShift: " + std::to_string(v.shift.b) + "]";
    ASSERT_EQ(rgb.SetParams(Lingo(props)).error, kOk);

    host::Image expected(13, 9, fc.stage);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 13; ++x)
        std::copy(s.destination.At(x, y), s.destination.At(x, y) + fc.stage.bytesPerPixel, expected.At(x, y));
    DrawExpected(expected, s, v.shift, fc.family);

    ASSERT_EQ(s.Render(rgb), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels()) << fc.name << " level " << v.level;
    EXPECT_TRUE(s.destination.Untouched());
  }
}

// The recolouring effects' format table, shared with the differential suite.
INSTANTIATE_TEST_SUITE_P(EveryFormat, RgbRenderTest, ::testing::ValuesIn(reference::RecolourFormatCases()));

using RgbFamilyTest = ModuleTest;

TEST_F(RgbFamilyTest, WholeSpriteAndPerPixelAgreeForAMatchingRunList) {
  std::mt19937 random(99);
  auto& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#redShift: 33, #greenShift: -20, #blueShift: 7]")).error, kOk);
  // Level 255 lets opaque pixels be written directly, while 200 forces every visible pixel through
  // mixing, so both paths are compared.
  for (int level : {255, 200}) {
    RenderSetup withRuns(host, 17, 11, k32, k32);
    Randomise(withRuns.colour, random);
    RandomAlpha(withRuns.alpha, random);
    RenderSetup without(host, 17, 11, k32, k32);
    std::copy_n(withRuns.colour.At(0, 10), 1, without.colour.At(0, 10));
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 17; ++x) {
        std::copy_n(withRuns.colour.At(x, y), 4, without.colour.At(x, y));
        // Colour and alpha must match exactly in the two setups, leaving the run list as the only
        // difference between the renders.
        without.alpha.At(x, y)[0] = withRuns.alpha.At(x, y)[0];
      }
    withRuns.blendLevel = without.blendLevel = level;
    without.useRuns = false;
    ASSERT_EQ(withRuns.Render(rgb), kOk);
    ASSERT_EQ(without.Render(rgb), kOk);
    EXPECT_EQ(withRuns.destination.Pixels(), without.destination.Pixels()) << "level " << level;
  }
}

TEST_F(RgbFamilyTest, PartialUpdateDrawsOnlyInsideTheUpdateRectangle) {
  std::mt19937 random(5);
  auto& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#redShift: 50]")).error, kOk);
  // A 6x4 sprite centred on a 10x8 stage: its left edge at 5 - 3 = 2, its top at 4 - 2 = 2.
  RenderSetup s(host, 6, 4, k32, k32, 10, 8);
  Randomise(s.colour, random);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) s.alpha.At(x, y)[0] = 255;
  // Given in stage coordinates; Render rewrites it in sprite coordinates, clipped to the sprite.
  // The right edge becomes 5 - 2 = 3, and the bottom 8 - 2 = 6 is cut to the sprite's height of 4.
  s.update = Rect(0, 0, 5, 8);
  const auto before = s.destination.Pixels();
  ASSERT_EQ(s.Render(rgb), kOk);
  // In sprite coordinates the update now covers columns 0..2 of the sprite.
  EXPECT_EQ(s.update.left, 0);
  EXPECT_EQ(s.update.top, 0);
  EXPECT_EQ(s.update.right, 3);
  EXPECT_EQ(s.update.bottom, 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool drawn = x >= 2 && x < 5 && y >= 2 && y < 6;
      const std::uint8_t* p = s.destination.At(x, y);
      if (drawn) {
        const std::uint8_t* c = s.colour.At(x - 2, y - 2);
        // Alpha is 255 throughout, so the shifted red arrives unmixed, and green shows that the
        // other channels are left alone.
        EXPECT_EQ(p[2], std::min(255, c[2] + 50)) << x << "," << y;
        EXPECT_EQ(p[1], c[1]);
      } else {
        EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4),
                  std::vector<std::uint8_t>(before.begin() + (y * 10 + x) * 4, before.begin() + (y * 10 + x) * 4 + 4));
      }
    }
}

TEST_F(RgbFamilyTest, UpdateThatMissesTheSpriteDrawsNothing) {
  auto& rgb = Make("rgb");
  RenderSetup s(host, 4, 4, k32, k32, 20, 20);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) s.alpha.At(x, y)[0] = 255, s.colour.At(x, y)[2] = 200;
  // The sprite's left and top edges lie at 10 - 2 = 8, well beyond this rectangle, so the overlap
  // is empty.
  s.update = Rect(0, 0, 3, 3);
  ASSERT_EQ(s.Render(rgb), kOk);
  EXPECT_EQ(s.update.area, 0);
  for (std::uint8_t b : s.destination.Pixels()) EXPECT_EQ(b, 0);
}

TEST_F(RgbFamilyTest, ViewWithoutMemoryDrawsNothingButTheTimelineAdvances) {
  auto& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#animMode: #range, #numFrames: 2, #redShift: 10]")).error, kOk);
  RenderSetup s(host, 4, 4, k32, k32);
  s.colour.DropMemory();
  // Both calls must answer kOk although there are no colour pixels to read; each still counts as
  // one frame of the pass.
  ASSERT_EQ(s.Render(rgb), kOk);
  ASSERT_EQ(s.Render(rgb), kOk);
  EXPECT_EQ(rgb.NeedsFrame(), 0);  // the two-frame pass ran to its end
}

TEST_F(RgbFamilyTest, ColourViewSmallerThanTheSpriteIsNeverReadOutside) {
  auto& rgb = Make("rgb");
  RenderSetup s(host, 8, 8, k32, k32);
  host::Image small(4, 4, k32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) s.alpha.At(x, y)[0] = 255;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) small.At(x, y)[2] = 77;
  // Built only after the alpha is filled in, since the runs describe its contents. The list must
  // outlive the call below, which receives a bare pointer to its data.
  auto runs = host::BuildRunList(s.alpha);
  // Called through the raw interface so that the small view can stand in for the setup's own
  // colour view. No properties are set, so 77 must come out unshifted.
  ASSERT_EQ(rgb.Ops().Render(rgb.Interface(), &s.destination.View(), &small.View(), &s.update, &s.alpha.View(),
                             runs.data(), s.palette.Get(), 255, 1, 0, 0, &s.record),
            kOk);
  // The 4x4 colour view centred on the 8x8 sprite covers columns and rows 2..5.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(s.destination.At(x, y)[2], (x >= 2 && x < 6 && y >= 2 && y < 6) ? 77 : 0) << x << "," << y;
  EXPECT_TRUE(small.Untouched());
}

}  // namespace
}  // namespace tessera::testing
