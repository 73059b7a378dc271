// HSB drawn through the binary interface in every format and family, compared with pixels
// computed here from the colour model's arithmetic and the compositing rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/conformance/hsb-reference.h"
#include "tests/support/module-fixture.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = hsb_reference;

enum class Fam { kPerPixel, kWholeSprite, kCopy };

struct FormatCase {
  const char* name;
  host::ImageFormat stage;
  host::ImageFormat colour;
  Fam family;
};

const host::ImageFormat k32{32, 4, 0}, k24{24, 3, 2}, k16{16, 2, 0}, k16Wide{16, 3, 0}, k16Wide4{16, 4, 1},
    k8{8, 1, 3}, k8Wide{8, 3, 0}, k8Wide4{8, 4, 0};

// A pixel's channels as its view stores them, in the view's precision.
ref::Colour ReadPixel(const host::Image& image, int x, int y, const InversePalette& palette) {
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

void WritePixel(host::Image& image, int x, int y, ref::Colour c, const InversePalette& palette) {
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

int Mix(int d, int c, int w) { return d + (((c - d) * w) >> 8); }

// The frame as the model and the family's compositing rule say it must come out, drawn over
// a copy of the stage before the render.
void DrawExpected(host::Image& expected, RenderSetup& s, const ref::Adjust& adjust, Fam family) {
  const InversePalette& pal = *s.palette.Get();
  const bool fiveBit = s.colour.Format().depth == 16;
  for (int y = 0; y < s.alpha.Height(); ++y) {
    for (int x = 0; x < s.alpha.Width(); ++x) {
      const int a = s.alpha.At(x, y)[0];
      const ref::Colour c = ReadPixel(s.colour, x, y, pal);
      const ref::Colour n = fiveBit ? ref::Recolour5(c, adjust) : ref::Recolour8(c, adjust);
      int w = -1;  // -1: n is written as it is
      if (family == Fam::kCopy) {
        if (a <= s.record.transparentThreshold) continue;
      } else if (family == Fam::kPerPixel) {
        if (a <= s.record.transparentThreshold) continue;
        if (!(a >= s.record.opaqueThreshold && s.blendLevel == 255))
          w = s.blendLevel == 255 ? a : (a * s.blendLevel) >> 8;
      } else {
        if (a == 0) continue;  // the run list's classes: 0, 1..254, 255
        if (a < 255 || s.blendLevel != 255) w = s.blendLevel == 255 ? a : (a * s.blendLevel) >> 8;
      }
      ref::Colour out = n;
      if (w >= 0) {
        const ref::Colour d = ReadPixel(expected, x, y, pal);
        out = {Mix(d.r, n.r, w), Mix(d.g, n.g, w), Mix(d.b, n.b, w)};
      }
      WritePixel(expected, x, y, out, pal);
    }
  }
}

void Randomise(host::Image& image, std::mt19937& random) {
  const auto& f = image.Format();
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      for (int i = 0; i < f.bytesPerPixel; ++i) {
        int v = static_cast<int>(random() & 255);
        if (f.depth == 16 && f.bytesPerPixel >= 3 && i < 3) v &= 31;    // 5-bit channels
        if (f.depth == 16 && f.bytesPerPixel == 2 && i == 1) v &= 0x7f;  // bit 15 clear
        image.At(x, y)[i] = static_cast<std::uint8_t>(v);
      }
}

// Transparent, opaque and translucent alphas in about equal numbers.
void RandomAlpha(host::Image& alpha, std::mt19937& random) {
  for (int y = 0; y < alpha.Height(); ++y)
    for (int x = 0; x < alpha.Width(); ++x) {
      const int pick = static_cast<int>(random() % 4);
      alpha.At(x, y)[0] = static_cast<std::uint8_t>(pick == 0 ? 0 : pick == 1 ? 255 : 1 + random() % 254);
    }
}

void CopyImage(const host::Image& from, host::Image& to) {
  const int bytes = from.Format().bytesPerPixel;
  for (int y = 0; y < from.Height(); ++y)
    for (int x = 0; x < from.Width(); ++x) std::copy_n(from.At(x, y), bytes, to.At(x, y));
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
    Randomise(s.colour, random);
    Randomise(s.destination, random);
    RandomAlpha(s.alpha, random);
    s.blendLevel = v.level;
    s.record.opaqueThreshold = v.opaque;
    s.record.transparentThreshold = v.transparent;
    s.copyFlag = fc.family == Fam::kCopy;
    s.useRuns = fc.family == Fam::kWholeSprite;
    // Every static list starts from the creation values: the reset ends earlier forces.
    hsb.Reset();
    ASSERT_EQ(hsb.SetParams(Lingo(v.props)).error, kOk);

    host::Image expected(kW, kH, fc.stage);
    CopyImage(s.destination, expected);
    DrawExpected(expected, s, v.adjust, fc.family);

    ASSERT_EQ(s.Render(hsb), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
    EXPECT_TRUE(s.colour.Untouched());
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, HsbRenderTest,
    ::testing::Values(FormatCase{"32 per-pixel", k32, k32, Fam::kPerPixel},
                      FormatCase{"24 per-pixel", k24, k24, Fam::kPerPixel},
                      FormatCase{"16 per-pixel", k16, k16, Fam::kPerPixel},
                      FormatCase{"16 wide colour per-pixel", k16, k16Wide, Fam::kPerPixel},
                      FormatCase{"16 wide colour, wide stage per-pixel", k16Wide4, k16Wide4, Fam::kPerPixel},
                      FormatCase{"8 per-pixel", k8, k8, Fam::kPerPixel},
                      FormatCase{"8 wide colour per-pixel", k8, k8Wide, Fam::kPerPixel},
                      FormatCase{"32 whole-sprite", k32, k32, Fam::kWholeSprite},
                      FormatCase{"24 whole-sprite", k24, k24, Fam::kWholeSprite},
                      FormatCase{"16 whole-sprite", k16, k16, Fam::kWholeSprite},
                      FormatCase{"16 wide colour whole-sprite", k16, k16Wide, Fam::kWholeSprite},
                      FormatCase{"8 whole-sprite", k8, k8, Fam::kWholeSprite},
                      FormatCase{"8 wide colour whole-sprite", k8, k8Wide4, Fam::kWholeSprite},
                      FormatCase{"32 copy", k32, k32, Fam::kCopy},
                      FormatCase{"24 copy", k24, k24, Fam::kCopy},
                      FormatCase{"16 copy", k16Wide, k16, Fam::kCopy},
                      FormatCase{"16 wide copy", k16Wide, k16Wide, Fam::kCopy},
                      FormatCase{"8 copy", k8Wide, k8, Fam::kCopy},
                      FormatCase{"8 wide copy", k8Wide4, k8Wide, Fam::kCopy}));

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
    Randomise(withRuns.colour, random);
    RandomAlpha(withRuns.alpha, random);
    CopyImage(withRuns.colour, without.colour);
    CopyImage(withRuns.alpha, without.alpha);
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
    Randomise(s.colour, random);
    Randomise(s.destination, random);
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

TEST_F(HsbDrawTest, UpdateThatMissesTheSpriteDrawsNothing) {
  auto& hsb = Make("hsb");
  RenderSetup s(host, 4, 4, k32, k32, 20, 20);
  Fill(s.colour, {0, 0, 200, 0});
  Fill(s.alpha, {255});
  s.update = Rect(0, 0, 3, 3);
  ASSERT_EQ(s.Render(hsb), kOk);
  EXPECT_EQ(s.update.area, 0);
  for (std::uint8_t b : s.destination.Pixels()) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace tessera::testing
