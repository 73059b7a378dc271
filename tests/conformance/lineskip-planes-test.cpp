// Line Skip's plane render and hit test through the binary interface: coverage 0 across the
// skipped rows, coverage and colours copied in drawn rows, hits only in drawn rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = reference;

struct PlaneCase {
  const char* name;
  host::ImageFormat colour;
  host::ImageFormat colourPlane;
  bool drawn;  // false: no kernel for the pairing, both planes stay as they were
};
void PrintTo(const PlaneCase& c, std::ostream* os) { *os << c.name; }

constexpr std::uint8_t kUntouched = 0x33;
constexpr int kSpriteW = 7, kSpriteH = 8, kPlaneH = 12;
constexpr int kSpriteTop = kPlaneH / 2 - kSpriteH / 2;  // 2

void Fill(host::Image& image, std::uint8_t value) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      for (int i = 0; i < image.Format().bytesPerPixel; ++i) image.At(x, y)[i] = value;
}

class LineSkipPlanesTest : public ModuleTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(LineSkipPlanesTest, SkippedRowsAreClearedAndDrawnRowsCopied) {
  const PlaneCase& pc = GetParam();
  struct Variation {
    const char* props;
    int skip, draw, offset;
    Rect update;  // plane coordinates
    int transparent;
  };
  const Variation variations[] = {
      {"[#linesToSkip: 2, #linesToDraw: 3, #offset: 1]", 2, 3, 1, Rect(0, 0, kSpriteW, kPlaneH), 0},
      {"[#linesToSkip: 1, #linesToDraw: 1, #offset: 0]", 1, 1, 0, Rect(1, 3, 6, 11), 100},
      {"[#linesToSkip: 3, #linesToDraw: 2, #offset: 6]", 3, 2, 6, Rect(2, 5, 7, 8), 0},
      {"[#linesToSkip: 0]", 0, 2, 6, Rect(0, 0, kSpriteW, kPlaneH), 254},
  };
  std::mt19937 random(31);
  auto& lineskip = Make("lineskip");
  for (const Variation& v : variations) {
    SCOPED_TRACE(::testing::Message() << pc.name << " " << v.props);
    RenderSetup s(host, kSpriteW, kSpriteH, ref::k32, pc.colour);
    ref::Scramble(s.colour, random);
    ref::ScrambleAlpha(s.alpha, random);
    s.record.transparentThreshold = v.transparent;
    host::Image colourPlane(kSpriteW, kPlaneH, pc.colourPlane);
    host::Image alphaPlane(kSpriteW, kPlaneH, host::ImageFormat{8, 1, 0});
    Fill(colourPlane, kUntouched);
    Fill(alphaPlane, kUntouched);
    ASSERT_EQ(lineskip.SetParams(Lingo(v.props)).error, kOk);
    s.update = v.update;

    host::Image wantColour(kSpriteW, kPlaneH, pc.colourPlane);
    host::Image wantAlpha(kSpriteW, kPlaneH, host::ImageFormat{8, 1, 0});
    Fill(wantColour, kUntouched);
    Fill(wantAlpha, kUntouched);
    const InversePalette& palette = *s.palette.Get();
    const int top = std::max(v.update.top, kSpriteTop), bottom = std::min(v.update.bottom, kSpriteTop + kSpriteH);
    for (int y = top; pc.drawn && y < bottom; ++y) {
      const bool drawn = (y + v.offset) % (v.skip + v.draw) >= v.skip;
      for (int x = v.update.left; x < v.update.right; ++x) {
        const int a = s.alpha.At(x, y - kSpriteTop)[0];
        wantAlpha.At(x, y)[0] = static_cast<std::uint8_t>(drawn ? a : 0);
        if (!drawn || a <= v.transparent) continue;
        const ref::Channels c = ref::ReadPixel(s.colour, x, y - kSpriteTop, palette);
        std::uint8_t* p = wantColour.At(x, y);
        p[0] = static_cast<std::uint8_t>(c.b);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.r);
      }
    }
    ASSERT_EQ(s.RenderPlanes(lineskip, colourPlane, alphaPlane), kOk);
    EXPECT_EQ(colourPlane.Pixels(), wantColour.Pixels());
    EXPECT_EQ(alphaPlane.Pixels(), wantAlpha.Pixels());
    EXPECT_TRUE(colourPlane.Untouched());
    EXPECT_TRUE(alphaPlane.Untouched());
    // The update rectangle comes back in sprite coordinates.
    EXPECT_EQ(s.update.top, top - kSpriteTop);
    EXPECT_EQ(s.update.bottom, bottom - kSpriteTop);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryColourKind, LineSkipPlanesTest,
    ::testing::Values(PlaneCase{"32-bit colour", ref::k32, {32, 3, 0}, true},
                      PlaneCase{"24-bit colour into a 4-byte plane", ref::k24, {24, 4, 0}, true},
                      PlaneCase{"wide 16-bit colour", ref::k16Wide, {16, 3, 0}, true},
                      PlaneCase{"wide 8-bit colour", ref::k8Wide4, {8, 3, 0}, true},
                      PlaneCase{"indices into depth 8", ref::k8, {8, 3, 0}, true},
                      PlaneCase{"words into depth 16", ref::k16, {16, 3, 0}, true},
                      PlaneCase{"words into depth 8", ref::k16, {8, 3, 0}, false},
                      PlaneCase{"indices into depth 32", ref::k8, {32, 4, 0}, false},
                      PlaneCase{"a plane of two bytes", ref::k32, {16, 2, 0}, false}));

using LineSkipHitTest = ModuleTest;

TEST_F(LineSkipHitTest, HitsOnlyInDrawnRowsOfTheSprite) {
  auto& lineskip = Make("lineskip");
  RenderSetup s(host, 6, 6, ref::k32, ref::k32);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) s.alpha.At(x, y)[0] = static_cast<std::uint8_t>(10 * y + x + 1);
  // The record's slot 7 places the sprite's top-left corner at (10, 20).
  const std::int32_t placed[4] = {10, 20, 16, 26};
  std::copy(placed, placed + 4, s.rectSlots[SpriteRecord::kHitTestSlot - 1]);
  const auto hit = [&](std::int32_t h, std::int32_t v) {
    std::int32_t coverage = -1;
    EXPECT_EQ(lineskip.Ops().HitTest(lineskip.Interface(), &s.alpha.View(), v, h, &coverage, &s.record), kOk);
    return coverage;
  };
  EXPECT_EQ(hit(12, 22), 23) << "every row is drawn at first";
  ASSERT_EQ(lineskip.SetParams(Lingo("[#linesToSkip: 1, #linesToDraw: 1]")).error, kOk);
  struct Case {
    std::int32_t h, v, want;
  };
  const Case cases[] = {
      {12, 22, 0},   // even line: skipped, although the sprite is covered there
      {12, 23, 33},  // odd line: the alpha at column 2, row 3
      {15, 25, 56},  {10, 21, 11},
      {9, 21, 0},    {16, 21, 0},  // beside the sprite
      {12, 19, 0},   {12, 27, 0},  // above and below it
  };
  for (const Case& c : cases) EXPECT_EQ(hit(c.h, c.v), c.want) << c.h << "," << c.v;

  // Negative line numbers: offset -23 makes line -1 out of row 22, skipped by its remainder.
  ASSERT_EQ(lineskip.SetParams(Lingo("[#linesToSkip: 2, #linesToDraw: 3, #offset: -23]")).error, kOk);
  EXPECT_EQ(hit(12, 22), 0);
  EXPECT_EQ(hit(12, 25), 53) << "line 2: 2 mod 5 = 2, drawn";
}

TEST_F(LineSkipHitTest, MissesWithoutPixelsOrPlacement) {
  auto& lineskip = Make("lineskip");
  RenderSetup s(host, 4, 4, ref::k32, ref::k32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) s.alpha.At(x, y)[0] = 255;
  std::int32_t coverage = -1;
  EXPECT_EQ(lineskip.Ops().HitTest(lineskip.Interface(), &s.alpha.View(), 1, 1, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 255) << "slot 7 of (0, 0, 0, 0) centres the sprite at (-2, -2): (1, 1) is its pixel (3, 3)";
  s.record.rects[SpriteRecord::kHitTestSlot - 1] = nullptr;
  coverage = -1;
  EXPECT_EQ(lineskip.Ops().HitTest(lineskip.Interface(), &s.alpha.View(), 1, 1, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 0) << "no rectangle to place the sprite on";
  s.record.rects[SpriteRecord::kHitTestSlot - 1] = s.rectSlots[SpriteRecord::kHitTestSlot - 1];
  s.alpha.DropMemory();
  coverage = -1;
  EXPECT_EQ(lineskip.Ops().HitTest(lineskip.Interface(), &s.alpha.View(), 1, 1, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 0);
}

TEST_F(LineSkipHitTest, CountsBelowTheirMinimumAreSafeBeforeAnyRender) {
  auto& lineskip = Make("lineskip");
  RenderSetup s(host, 4, 4, ref::k32, ref::k32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) s.alpha.At(x, y)[0] = 99;
  const std::int32_t placed[4] = {0, 0, 4, 4};
  std::copy(placed, placed + 4, s.rectSlots[SpriteRecord::kHitTestSlot - 1]);
  // Skip -1 and draw 1 would make a period of 0; they test as skip 0, draw 1.
  ASSERT_EQ(lineskip.SetParams(Lingo("[#linesToSkip: -1, #linesToDraw: 1]")).error, kOk);
  std::int32_t coverage = -1;
  EXPECT_EQ(lineskip.Ops().HitTest(lineskip.Interface(), &s.alpha.View(), 2, 2, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 99);
  ASSERT_EQ(lineskip.SetParams(Lingo("[#linesToSkip: 3, #linesToDraw: -3]")).error, kOk);
  EXPECT_EQ(lineskip.Ops().HitTest(lineskip.Interface(), &s.alpha.View(), 3, 2, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 99) << "row 3: 3 mod 4 = 3, drawn";
}

}  // namespace
}  // namespace tessera::testing
