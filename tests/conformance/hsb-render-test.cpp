// HSB drawn through the binary interface in every format and family, compared with pixels
// computed here from the colour model's arithmetic and the compositing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/support/format-tables.h"
#include "tests/support/hsb-reference.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = hsb_reference;
namespace px = reference;

using Fam = px::Family;

using px::FormatCase;
using px::k16;
using px::k24;
using px::k32;
using px::k8;

// The frame as the model and the family's compositing rule say it must come out, drawn over
// a copy of the stage before the render.
void DrawExpected(host::Image& expected, RenderSetup& s, const ref::Adjust& adjust, Fam family) {
  const InversePalette& pal = *s.palette.Get();
  const bool fiveBit = s.colour.Format().depth == 16;
  const px::Compositing rule{family, s.blendLevel, s.record.opaqueThreshold, s.record.transparentThreshold};
  for (int y = 0; y < s.alpha.Height(); ++y) {
    for (int x = 0; x < s.alpha.Width(); ++x) {
      const px::Channels c = px::ReadPixel(s.colour, x, y, pal);
      const ref::Colour n = ref::Recolour({c.r, c.g, c.b}, adjust, fiveBit);
      px::Composite(expected, x, y, {n.r, n.g, n.b}, s.alpha.At(x, y)[0], rule, pal);
    }
  }
}

class HsbRenderTest : public ModuleTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(HsbRenderTest, MatchesTheReferenceAcrossValuesLevelsAndThresholds) {
  const FormatCase& fc = GetParam();
  struct Variation {
    const char* props;
    ref::Adjust adjust;
    int level, opaque, transparent;
  };
  const Variation variations[] = {
      {"[]", ref::Reduced(0, 0, 0, false, false, false), 255, 255, 0},
      {"[#hueShift: 137, #satShift: -40, #brightShift: 25]", ref::Reduced(137, -40, 25, false, false, false),
       255, 255, 0},
      {"[#hueShift: -400, #satShift: 300, #brightShift: -300]", ref::Reduced(-400, 300, -300, false, false, false),
       254, 255, 0},
      {"[#forceHue: 200, #forceSat: 128, #brightShift: 10]", ref::Reduced(200, 128, 10, true, true, false), 128,
       200, 30},
      {"[#forceHue: -30, #forceSat: 300, #forceBright: 180]", ref::Reduced(-30, 300, 180, true, true, true), 255,
       128, 127},
  };
  std::mt19937 random(4321);
  auto& hsb = Make("hsb");
  for (const Variation& v : variations) {
    SCOPED_TRACE(::testing::Message() << fc.name << " " << v.props << " level " << v.level);
    constexpr int kW = 13, kH = 9;
    RenderSetup s(host, kW, kH, fc.stage, fc.colour);
    px::Scramble(s.colour, random);
    px::Scramble(s.destination, random);
    px::ScrambleAlpha(s.alpha, random);
    s.blendLevel = v.level;
    s.record.opaqueThreshold = v.opaque;
    s.record.transparentThreshold = v.transparent;
    s.copyFlag = fc.family == Fam::kCopy;
    s.useRuns = fc.family == Fam::kWholeSprite;
    // Every static list starts from the creation values: the reset ends earlier forces.
    hsb.Reset();
    ASSERT_EQ(hsb.SetParams(Lingo(v.props)).error, kOk);

    host::Image expected(kW, kH, fc.stage);
    px::CopyPixels(s.destination, expected);
    DrawExpected(expected, s, v.adjust, fc.family);

    ASSERT_EQ(s.Render(hsb), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
    EXPECT_TRUE(s.colour.Untouched());
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HsbRenderTest, ::testing::ValuesIn(px::RecolourFormatCases()));

using HsbDrawTest = ModuleTest;

void Fill(host::Image& image, std::initializer_list<std::uint8_t> bytes) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) std::copy(bytes.begin(), bytes.end(), image.At(x, y));
}

TEST_F(HsbDrawTest, BlendsTheModelsResidueOverTheStage) {
  auto& hsb = Make("hsb");
  // Red comes back as (255, 2, 1); at alpha 128 over black each channel is (c * 128) >> 8.
  RenderSetup s(host, 2, 2, k32, k32);
  Fill(s.colour, {0, 0, 255, 0});
  Fill(s.alpha, {128});
  ASSERT_EQ(s.Render(hsb), kOk);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      const std::uint8_t* p = s.destination.At(x, y);
      EXPECT_EQ((std::vector<int>{p[2], p[1], p[0], p[3]}), (std::vector<int>{127, 1, 0, 0}));
    }
}

TEST_F(HsbDrawTest, BlendTowardsZeroRoundsDown) {
  auto& hsb = Make("hsb");
  // Black over white with w = 255 (alpha 255 under an opaque threshold of 256):
  // 255 + ((0 - 255) * 255 >> 8) = 255 - 255 = 0, the shift rounding toward minus infinity.
  RenderSetup s(host, 2, 1, k32, k32);
  Fill(s.destination, {255, 255, 255, 255});
  Fill(s.alpha, {255});
  s.record.opaqueThreshold = 256;
  ASSERT_EQ(s.Render(hsb), kOk);
  for (int x = 0; x < 2; ++x) {
    const std::uint8_t* p = s.destination.At(x, 0);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0, 0, 0, 255}));
  }
}

TEST_F(HsbDrawTest, SixteenBitRedIsUnchanged) {
  auto& hsb = Make("hsb");
  // 0x7c00 widens to (248, 0, 0), comes back as (248, 2, 1) and narrows to (31, 0, 0).
  RenderSetup s(host, 3, 2, k16, k16);
  Fill(s.colour, {0x00, 0x7c});
  Fill(s.alpha, {255});
  ASSERT_EQ(s.Render(hsb), kOk);
  EXPECT_EQ(s.destination.Pixels(), s.colour.Pixels());
}

TEST_F(HsbDrawTest, WholeSpriteAndPerPixelAgreeForAMatchingRunList) {
  std::mt19937 random(77);
  auto& hsb = Make("hsb");
  ASSERT_EQ(hsb.SetParams(Lingo("[#hueShift: 77, #forceSat: 180, #brightShift: -15]")).error, kOk);
  for (int level : {255, 190}) {
    RenderSetup withRuns(host, 17, 11, k24, k24);
    RenderSetup without(host, 17, 11, k24, k24);
    px::Scramble(withRuns.colour, random);
    px::ScrambleAlpha(withRuns.alpha, random);
    px::CopyPixels(withRuns.colour, without.colour);
    px::CopyPixels(withRuns.alpha, without.alpha);
    withRuns.blendLevel = without.blendLevel = level;
    without.useRuns = false;
    ASSERT_EQ(withRuns.Render(hsb), kOk);
    ASSERT_EQ(without.Render(hsb), kOk);
    EXPECT_EQ(withRuns.destination.Pixels(), without.destination.Pixels()) << "level " << level;
  }
}

TEST_F(HsbDrawTest, PartialUpdateDrawsOnlyInsideTheUpdateRectangle) {
  auto& hsb = Make("hsb");
  ASSERT_EQ(hsb.SetParams(Lingo("[#hueShift: 120]")).error, kOk);
  // A 6x4 sprite centred on a 10x8 stage sits at (2, 2); the update covers its columns 0..2.
  RenderSetup s(host, 6, 4, k32, k32, 10, 8);
  Fill(s.colour, {0, 0, 255, 0});
  Fill(s.alpha, {255});
  Fill(s.destination, {9, 9, 9, 9});
  s.update = Rect(0, 0, 5, 8);
  ASSERT_EQ(s.Render(hsb), kOk);
  EXPECT_EQ(s.update.left, 0);
  EXPECT_EQ(s.update.top, 0);
  EXPECT_EQ(s.update.right, 3);
  EXPECT_EQ(s.update.bottom, 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      const std::uint8_t* p = s.destination.At(x, y);
      const bool drawn = x >= 2 && x < 5 && y >= 2 && y < 6;
      // Red turned by 120 degrees: (1, 255, 2); byte 3 is never written.
      const std::vector<int> want = drawn ? std::vector<int>{2, 255, 1, 9} : std::vector<int>{9, 9, 9, 9};
      EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), want);
    }
  EXPECT_TRUE(s.destination.Untouched());
}

TEST_F(HsbDrawTest, UnnamedColourFormatsDrawNothing) {
  struct Case {
    const char* name;
    host::ImageFormat colour;
    int depth;  // the colour view's depth as the host states it
    bool copy;
  };
  // Bytes 2, 1, 0 of a pixel narrower than three bytes lie past it: nothing is read or drawn.
  const Case cases[] = {
      {"depth 32, 1 byte", k8, 32, false}, {"depth 24, 2 bytes", k16, 24, false},
      {"depth 32, 1 byte, copy", k8, 32, true}, {"depth 12", k32, 12, false},
  };
  auto& hsb = Make("hsb");
  ASSERT_EQ(hsb.SetParams(Lingo("[#hueShift: 50]")).error, kOk);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSetup s(host, 5, 3, c.copy ? k32 : c.colour, c.colour);
    s.colour.View().depth = c.depth;
    s.destination.View().depth = c.depth;
    Fill(s.alpha, {255});
    std::mt19937 random(3);
    px::Scramble(s.colour, random);
    px::Scramble(s.destination, random);
    s.copyFlag = c.copy;
    const auto before = s.destination.Pixels();
    ASSERT_EQ(s.Render(hsb), kOk);
    EXPECT_EQ(s.destination.Pixels(), before);
    EXPECT_TRUE(s.destination.Untouched());
  }
}

TEST_F(HsbDrawTest, ViewWithoutMemoryDrawsNothingButTheTimelineAdvances) {
  auto& hsb = Make("hsb");
  ASSERT_EQ(hsb.SetParams(Lingo("[#animMode: #range, #numFrames: 2, #endHue: 10]")).error, kOk);
  RenderSetup s(host, 4, 4, k32, k32);
  Fill(s.alpha, {255});
  s.destination.DropMemory();
  ASSERT_EQ(s.Render(hsb), kOk);
  ASSERT_EQ(s.Render(hsb), kOk);
  EXPECT_EQ(hsb.NeedsFrame(), 0);  // the two-frame pass ran to its end
  EXPECT_EQ(hsb.IsAtRest(), 1);
}

}  // namespace
}  // namespace tessera::testing
