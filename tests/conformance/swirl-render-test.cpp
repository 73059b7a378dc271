// Swirl drawn through the binary interface in every format pairing, plain and bilinear, at
// twists small and large, compared with the slow reference; the plane render's coverage and
// colours; and the twist's landmarks read back from a sprite whose colours name their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "tests/conformance/swirl-magnify-slots.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/swirl-reference.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace sw = swirl_reference;

// Steps of an integer number of degrees: (d * 256) / 360, truncated toward zero.
int StepsOfDegrees(int degrees) { return degrees * 256 / 360; }

std::string StaticTwist(int degrees, int interpolation) {
  return "[#animMode: #static, #degrees: " + std::to_string(degrees) +
         ", #interpolation: " + std::to_string(interpolation) + "]";
}

struct PairingCase {
  const char* name;
  host::ImageFormat stage, colour;
  bool draws;
};

const PairingCase kPairings[] = {
    {"32 on 32", ref::k32, ref::k32, true},
    {"24 on 24", ref::k24, ref::k24, true},
    {"wide 16-bit colour on 32", ref::k32, ref::k16Wide4, true},
    {"16 on 16", ref::k16, ref::k16, true},
    {"wide colour on 16", ref::k16, ref::k16Wide, true},
    {"wide 8-bit colour on 16, repacked without masks", ref::k16, ref::k8Wide, true},
    {"8 on 8", ref::k8, ref::k8, true},
    {"wide colour on 8", ref::k8, ref::k8Wide4, true},
    {"index colour on 32: nothing", ref::k32, ref::k8, false},
    {"wide 8-bit stage: nothing", ref::k8Wide, ref::k8Wide, false},
    {"5-5-5 colour on 8: nothing", ref::k8, ref::k16, false},
};

struct Variation {
  int spriteW, spriteH, stageW, stageH;
  int degrees, interpolation;
  int level, opaque, transparent;
  sw::Box update;  // r == 0: the whole stage
  bool copyFlag;
};

const Variation kVariations[] = {
    {21, 15, 25, 19, 0, 0, 255, 255, 0, {}, false},        {21, 15, 25, 19, 0, 1, 255, 255, 0, {}, false},
    {21, 15, 25, 19, 90, 0, 255, 255, 0, {}, false},       {21, 15, 25, 19, 90, 1, 255, 255, 0, {}, true},
    {20, 16, 20, 16, -135, 1, 128, 255, 0, {}, false},     {20, 16, 20, 16, 400, 0, 255, 200, 30, {}, false},
    {17, 17, 23, 21, 2000, 1, 254, 255, 0, {}, false},     {17, 17, 23, 21, -7000, 0, 255, 255, 0, {3, 2, 15, 19}, false},
    {1, 9, 5, 11, 180, 0, 255, 255, 0, {}, false},         {9, 1, 11, 5, 180, 1, 255, 255, 0, {}, false},
    {1, 1, 3, 3, 45, 0, 255, 255, 0, {}, false},           {22, 14, 20, 12, 5000000, 1, 255, 255, 0, {}, false},
};

class SwirlRenderTest : public ModuleTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(SwirlRenderTest, MatchesTheReference) {
  const PairingCase& pc = GetParam();
  std::mt19937 random(31);
  auto& swirl = Make("swirl");
  int changed = 0;  // variations the reference drew something in
  for (const Variation& v : kVariations) {
    SCOPED_TRACE(::testing::Message() << pc.name << ", " << v.spriteW << "x" << v.spriteH << " on " << v.stageW << "x"
                                      << v.stageH << ", " << v.degrees << " degrees, interpolation "
                                      << v.interpolation);
    RenderSetup s(host, v.spriteW, v.spriteH, pc.stage, pc.colour, v.stageW, v.stageH);
    ScrambleScene(s, random, v.level, v.opaque, v.transparent);
    s.copyFlag = v.copyFlag;
    const sw::Box update = v.update.r != 0 ? v.update : sw::Box{0, 0, v.stageW, v.stageH};
    s.update = Rect(update.l, update.t, update.r, update.b);
    ASSERT_EQ(swirl.SetParams(Lingo(StaticTwist(v.degrees, v.interpolation))).error, kOk);

    host::Image expected(v.stageW, v.stageH, pc.stage);
    ref::CopyPixels(s.destination, expected);
    const sw::Scene scene{v.stageW, v.stageH, v.spriteW, v.spriteH, StepsOfDegrees(v.degrees), v.interpolation == 1,
                          update};
    if (pc.draws) sw::Draw(expected, s.colour, s.alpha, scene, v.level, v.opaque, v.transparent, *s.palette.Get());
    changed += expected.Pixels() != s.destination.Pixels();

    ASSERT_EQ(s.Render(swirl), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
  }
  if (pc.draws) {
    EXPECT_GE(changed, static_cast<int>(std::size(kVariations)) - 2);
  } else {
    EXPECT_EQ(changed, 0);
  }
}

// Frames of a sprite past the first-level cache may draw from a packed copy of its colour
// and coverage, made once for the four quadrants: in every pixel size, plain and bilinear,
// the frame is the reference's with the copy and with its memory refused (drawn from the
// views); later frames allocate nothing, and the copy is returned at destruction (the
// fixture checks that nothing is left).
TEST_F(SwirlRenderTest, FramesOfLargeSpritesAreTheSameWithOrWithoutTheCopy) {
  std::mt19937 random(32);
  host::CountingAllocator& memory = host.PlatformAllocator();
  for (const host::ImageFormat& format : {ref::k32, ref::k24, ref::k16, ref::k8}) {
    for (int interpolation : {1, 0}) {
      for (bool refused : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "depth " << format.depth << ", interpolation " << interpolation
                                          << (refused ? ", the copy refused" : ""));
        auto& swirl = Make("swirl");
        ASSERT_EQ(swirl.SetParams(Lingo(StaticTwist(200, interpolation))).error, kOk);
        RenderSetup s(host, 90, 75, format, format, 96, 80);
        ScrambleScene(s, random);
        host::Image stage(96, 80, format);
        ref::CopyPixels(s.destination, stage);
        host::Image expected(96, 80, format);
        ref::CopyPixels(s.destination, expected);
        const sw::Scene scene{96, 80, 90, 75, StepsOfDegrees(200), interpolation == 1, sw::Box{0, 0, 96, 80}};
        sw::Draw(expected, s.colour, s.alpha, scene, 255, 255, 0, *s.palette.Get());
        ASSERT_NE(expected.Pixels(), stage.Pixels());
        if (refused) memory.FailAllocation(1);
        ASSERT_EQ(s.Render(swirl), kOk);
        memory.FailAllocation(0);
        EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
        const std::int64_t allocations = memory.Allocations();
        for (int frame = 0; frame < 3; ++frame) {
          ref::CopyPixels(stage, s.destination);
          s.update = s.destination.View().bounds;  // a render narrows it to what it drew
          ASSERT_EQ(s.Render(swirl), kOk);
          EXPECT_EQ(s.destination.Pixels(), expected.Pixels()) << "frame " << frame + 2;
        }
        if (!refused) {
          EXPECT_EQ(memory.Allocations(), allocations) << "later frames allocate nothing";
        }
      }
    }
  }
}

// Frames drawn from the packed copy under every rule of the blend, against the reference:
// blend levels below 255 and past it, opaque thresholds that write early or never, and
// transparent ones that drop coverage, below 0 and past 255; twisted so that samples near
// the corners land outside the sprite's box. Plain and bilinear, four- and three-byte
// pixels, quadrants whose rows end in part of a register and in part of a span.
TEST_F(SwirlRenderTest, FramesFromTheCopyKeepEveryRuleOfTheBlend) {
  struct Rule {
    int level, opaque, transparent;
  };
  constexpr Rule kRules[] = {{255, 255, 0}, {255, 255, 90}, {255, 255, -4}, {255, 200, 30}, {128, 255, 0},
                             {0, 255, 0},   {200, 0, 255},  {255, 1, 300},  {300, 255, 0}};
  struct Geometry {
    int spriteW, spriteH, stageW, stageH;
  };
  constexpr Geometry kGeometries[] = {{90, 75, 101, 83}, {131, 66, 135, 70}};
  std::mt19937 random(33);
  for (const host::ImageFormat& format : {ref::k32, ref::k24})
    for (int interpolation : {0, 1})
      for (const Geometry& g : kGeometries)
        for (const Rule& rule : kRules) {
          SCOPED_TRACE(::testing::Message()
                       << "depth " << format.depth << " of " << format.bytesPerPixel << " bytes, interpolation "
                       << interpolation << ", " << g.spriteW << "x" << g.spriteH << " on " << g.stageW << "x"
                       << g.stageH << ", level " << rule.level << ", opaque " << rule.opaque << ", transparent "
                       << rule.transparent);
          auto& swirl = Make("swirl");
          ASSERT_EQ(swirl.SetParams(Lingo(StaticTwist(250, interpolation))).error, kOk);
          RenderSetup s(host, g.spriteW, g.spriteH, format, format, g.stageW, g.stageH);
          ScrambleScene(s, random, rule.level, rule.opaque, rule.transparent);
          host::Image expected(g.stageW, g.stageH, format);
          ref::CopyPixels(s.destination, expected);
          const sw::Scene scene{g.stageW,
                                g.stageH,
                                g.spriteW,
                                g.spriteH,
                                StepsOfDegrees(250),
                                interpolation == 1,
                                sw::Box{0, 0, g.stageW, g.stageH}};
          sw::Draw(expected, s.colour, s.alpha, scene, rule.level, rule.opaque, rule.transparent, *s.palette.Get());
          const bool draws = rule.level > 0 && rule.transparent < 255;
          EXPECT_EQ(expected.Pixels() != s.destination.Pixels(), draws);
          ASSERT_EQ(s.Render(swirl), kOk);
          EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
          EXPECT_TRUE(s.destination.Untouched());
        }
}

// The twist read back from a sprite whose colours name their place (red the column, green
// the row): the angle by which the content at a pixel has turned, against the pyramid
//     angle * (1 - |x - cx| / hw) * (1 - |y - cy| / hh)
// within the pixel rounding of the point's radius.
TEST_F(SwirlRenderTest, TheTwistIsFullAtTheCentreAQuarterHalfWayAndNoneAtTheCorners) {
  constexpr int kSide = 201, kCentre = 100, kHalf = 101;  // hw = hh = ceil(201 / 2)
  auto& swirl = Make("swirl");
  RenderSetup s(host, kSide, kSide, ref::k32, ref::k32);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      s.alpha.At(x, y)[0] = 255;
      s.colour.At(x, y)[2] = static_cast<std::uint8_t>(x);
      s.colour.At(x, y)[1] = static_cast<std::uint8_t>(y);
    }
  ASSERT_EQ(swirl.SetParams(Lingo(StaticTwist(90, 0))).error, kOk);
  ASSERT_EQ(s.Render(swirl), kOk);
  constexpr double kPi = 3.14159265358979;
  struct Point {
    int dx, dy;
  };
  const Point points[] = {{12, 0}, {0, -12}, {-12, 0}, {0, 12}, {50, 50}, {-50, 50}, {50, -50}, {-50, -50},
                          {30, -70}, {99, 99}, {-100, -100}, {100, 0}};
  for (const Point& p : points) {
    const std::uint8_t* shown = s.destination.At(kCentre + p.dx, kCentre + p.dy);
    const int sx = shown[2] - kCentre, sy = shown[1] - kCentre;
    // Screen angles grow clockwise (y down); the content came from (sx, sy) to (dx, dy).
    double turned = (std::atan2(p.dy, p.dx) - std::atan2(sy, sx)) * 180.0 / kPi;
    while (turned > 180.0) turned -= 360.0;
    while (turned < -180.0) turned += 360.0;
    const double expected = 90.0 * (1.0 - std::abs(p.dx) / double(kHalf)) * (1.0 - std::abs(p.dy) / double(kHalf));
    const double radius = std::sqrt(double(p.dx * p.dx + p.dy * p.dy));
    const double tolerance = 1.5 + 180.0 / kPi / radius;  // one table step and a pixel's rounding
    EXPECT_NEAR(turned, expected, tolerance) << "at (" << p.dx << ", " << p.dy << ")";
    EXPECT_NEAR(std::sqrt(double(sx * sx + sy * sy)), radius, 1.5) << "a turn keeps the radius";
  }
  const std::uint8_t* centre = s.destination.At(kCentre, kCentre);
  EXPECT_EQ(centre[2], kCentre);
  EXPECT_EQ(centre[1], kCentre);
}

TEST_F(SwirlRenderTest, ANewInstanceDrawsTheSpriteUnchanged) {
  std::mt19937 random(12);
  auto& swirl = Make("swirl");
  RenderSetup s(host, 14, 11, ref::k32, ref::k32);
  ref::Scramble(s.colour, random);
  ref::Scramble(s.destination, random);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 14; ++x) s.alpha.At(x, y)[0] = 255;
  host::Image before(14, 11, ref::k32);
  ref::CopyPixels(s.destination, before);
  ASSERT_EQ(s.Render(swirl), kOk);
  // Interpolating from creation: the last column and row only serve as neighbours.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 14; ++x) {
      const host::Image& source = (x < 13 && y < 10) ? s.colour : before;
      EXPECT_TRUE(std::equal(s.destination.At(x, y), s.destination.At(x, y) + 3, source.At(x, y))) << x << "," << y;
    }
}

// Colour views smaller or larger than the sprite: a sample is read only where both views
// have it, as the reference does, and nothing outside the stage is touched.
TEST_F(SwirlRenderTest, NeverSamplesOutsideEitherView) {
  struct Case {
    int spriteW, spriteH, colourW, colourH, degrees, interpolation;
  };
  const Case cases[] = {{20, 14, 9, 6, 90, 0},   {20, 14, 9, 6, -200, 1}, {9, 7, 20, 14, 300, 1},
                        {16, 12, 1, 1, 45, 0},    {16, 12, 2, 2, 45, 1},   {5, 5, 30, 3, 720, 0}};
  std::mt19937 random(14);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.spriteW << "x" << c.spriteH << " sprite, " << c.colourW << "x" << c.colourH
                                      << " colour, " << c.degrees << " degrees");
    auto& swirl = Make("swirl");
    RenderSetup s(host, c.spriteW, c.spriteH, ref::k32, ref::k32, 24, 18);
    ScrambleScene(s, random);
    host::Image colour(c.colourW, c.colourH, ref::k24);
    ref::Scramble(colour, random);
    ASSERT_EQ(swirl.SetParams(Lingo(StaticTwist(c.degrees, c.interpolation))).error, kOk);
    host::Image expected(24, 18, ref::k32);
    ref::CopyPixels(s.destination, expected);
    sw::Scene scene{24, 18, c.spriteW, c.spriteH, StepsOfDegrees(c.degrees), c.interpolation == 1, {0, 0, 24, 18}};
    scene.colourW = c.colourW;
    scene.colourH = c.colourH;
    sw::Draw(expected, colour, s.alpha, scene, 255, 255, 0, *s.palette.Get());
    ASSERT_EQ(swirl.Ops().Render(swirl.Interface(), &s.destination.View(), &colour.View(), &s.update, &s.alpha.View(),
                                 nullptr, s.palette.Get(), 255, 1, 0, 0, &s.record),
              kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
  }
}

INSTANTIATE_TEST_SUITE_P(Pairings, SwirlRenderTest, ::testing::ValuesIn(kPairings),
                         [](const ::testing::TestParamInfo<PairingCase>& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace tessera::testing
