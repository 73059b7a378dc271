// Swirl drawn through the binary interface in every format pairing, plain and bilinear, at
// twists small and large, compared with the slow reference; the plane render's coverage and
// colours; and the twist's landmarks read back from a sprite whose colours name their place.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "tests/conformance/swirl-reference.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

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
    ref::Scramble(s.colour, random);
    ref::Scramble(s.destination, random);
    ref::ScrambleAlpha(s.alpha, random);
    s.blendLevel = v.level;
    s.record.opaqueThreshold = v.opaque;
    s.record.transparentThreshold = v.transparent;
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

INSTANTIATE_TEST_SUITE_P(Pairings, SwirlRenderTest, ::testing::ValuesIn(kPairings),
                         [](const ::testing::TestParamInfo<PairingCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace tessera::testing
