// Magnify's timeline and properties as the frames show them: each frame is drawn on a fresh
// copy of one scene and compared with the reference at the sample step, point and sampling
// the timeline must have reached.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "tests/conformance/swirl-magnify-slots.h"
#include "tests/support/magnify-reference.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace lens = magnify_reference;

// Follows Magnify's animation by its drawn frames alone: each DrawsFrame call renders the instance
// once and compares the result with a reference for a given step, point and sampling. A render
// moves a running pass on by one frame, so the number and order of these calls are part of each
// test. LinearStep supplies the steps expected in the middle of a pass.
constexpr int kW = 31, kH = 23;

// Holds the sample step, not the percentage: 25600 / percentage, rounded down, so 300 percent is
// 85. The one bilinear flag sets both the clip decision and the kernel's sampling.
struct Expect {
  int step, magX, magY;
  bool bilinear;
};

class MagnifyTimelineTest : public ModuleTest {
 protected:
  // Renders the next frame and compares it with the reference drawn for `e`.
  ::testing::AssertionResult DrawsFrame(host::EffectInstance& magnify, const Expect& e) {
    RenderSetup s(host, kW, kH, ref::k32, ref::k32);
    // Seeding again on each call rebuilds the same scene, so two frames can differ only through
    // the state of the instance.
    std::mt19937 random(2024);
    ScrambleScene(s, random);
    host::Image expected(kW, kH, ref::k32);
    ref::CopyPixels(s.destination, expected);
    lens::Lens k{kW, kH, kW, kH, kW, kH, e.step, e.magX, e.magY, e.bilinear, e.bilinear};
    k.update = {0, 0, kW, kH};
    lens::Draw(expected, s.colour, s.alpha, k, {ref::Family::kPerPixel, 255, 255, 0}, *s.palette.Get());
    // The timeline has moved on by this point even if the comparison below fails, so later frames
    // in a test keep their numbering.
    if (s.Render(magnify) != kOk) return ::testing::AssertionFailure() << "Render failed";
    if (s.destination.Pixels() != expected.Pixels())
      return ::testing::AssertionFailure() << "frame differs from step " << e.step << " at (" << e.magX << ", "
                                           << e.magY << ")" << (e.bilinear ? " bilinear" : " plain");
    return ::testing::AssertionSuccess();
  }
};

// The step of a pass from `from` to `to` over n frames without easing, at frame f:
// speed = (to - from) / n as a float, position = trunc(f * speed).
int LinearStep(int from, int to, int n, int f) {
  // From 256 to 128 over 10 frames the speed is -12.8, and frames 1 to 4 give 244, 231, 218 and
  // 205. The cast drops the fraction toward zero, and multiplying by f instead of adding up speeds
  // keeps rounding errors from piling up.
  const float speed = static_cast<float>(static_cast<double>(to - from) / n);
  return from + static_cast<int>(static_cast<float>(f) * speed);
}

TEST_F(MagnifyTimelineTest, StaticPercentagesAndTheirPairedName) {
  auto& magnify = Make("magnify");
  EXPECT_TRUE(DrawsFrame(magnify, {256, 0, 0, true})) << "a new instance: 100 percent at the centre, interpolated";
  struct Step {
    const char* props;
    Expect frame;
  };
  // The steps build on one another. Percentages of 0 and below are accepted without error but
  // leave the step at 128. #endPercentage sets the same value as #percentage, which wins when both
  // are given, and #magPoint likewise wins over #magPointX. A coordinate given alone keeps the
  // other one, and a start percentage has no effect on a static lens.
  const Step steps[] = {
      {"[#animMode: #static, #percentage: 200, #interpolation: 0]", {128, 0, 0, false}},
      {"[#percentage: 0]", {128, 0, 0, false}},
      {"[#percentage: -50]", {128, 0, 0, false}},
      {"[#endPercentage: 50]", {512, 0, 0, false}},
      {"[#percentage: 300, #endPercentage: 50]", {85, 0, 0, false}},
      {"[#magPoint: point(4, -3), #magPointX: 9]", {85, 4, -3, false}},
      {"[#magPointY: 2]", {85, 4, 2, false}},
      {"[#magPointX: 1, #magPointY: -1, #startPercentage: 400]", {85, 1, -1, false}},
  };
  for (const Step& s : steps) {
    ASSERT_EQ(magnify.SetParams(Lingo(s.props)).error, kOk) << s.props;
    EXPECT_TRUE(DrawsFrame(magnify, s.frame)) << s.props;
  }
  EXPECT_EQ(magnify.Call("SetMagPoint", {host::LingoValue::Integer(7)}).error, kErrArgumentCount);
  EXPECT_TRUE(DrawsFrame(magnify, {85, 1, -1, false})) << "a failed SetMagPoint changes nothing";
  EXPECT_EQ(magnify.Call("SetMagPoint", {host::LingoValue::Integer(-6), host::LingoValue::Integer(5)}).error, kOk);
  EXPECT_TRUE(DrawsFrame(magnify, {85, -6, 5, false}));
  magnify.Reset();
  EXPECT_TRUE(DrawsFrame(magnify, {256, 0, 0, true})) << "Reset: 100 percent at the centre, interpolating";
}

TEST_F(MagnifyTimelineTest, ARangeRunsTheSampleStepAndASecondUpdateKeepsItsStart) {
  auto& magnify = Make("magnify");
  ASSERT_EQ(magnify.SetParams(Lingo("[#animMode: #range, #numFrames: 10, #startPercentage: 100, #percentage: 200, "
                                    "#interpolation: 0]"))
                .stateChange,
            1);
  // The first render already shows frame 1, not the start. The pass is linear in the sample step,
  // not in the percentage.
  for (int f = 1; f <= 4; ++f) EXPECT_TRUE(DrawsFrame(magnify, {LinearStep(256, 128, 10, f), 0, 0, false})) << f;
  // Running: no start given, so the pass starts again from the old start toward the new end.
  EXPECT_EQ(magnify.SetParams(Lingo("[#animMode: #range, #numFrames: 5, #percentage: 400]")).stateChange, 0);
  // The earlier pass had come down to 205, yet the first frame here is 218, which is one fifth of
  // the way from 256 to 64.
  for (int f = 1; f <= 5; ++f) EXPECT_TRUE(DrawsFrame(magnify, {LinearStep(256, 64, 5, f), 0, 0, false})) << f;
  EXPECT_TRUE(DrawsFrame(magnify, {64, 0, 0, false})) << "at rest on the end";
  EXPECT_EQ(magnify.IsAtRest(), 1);
}

TEST_F(MagnifyTimelineTest, PendulumAndInfinitePassesTurnAndRepeat) {
  auto& magnify = Make("magnify");
  ASSERT_EQ(magnify.SetParams(Lingo("[#animMode: #pendulum, #numFrames: 3, #startPercentage: 100, "
                                    "#percentage: 50, #interpolation: 0]"))
                .error,
            kOk);
  // The pendulum shows each end once as it turns, so a full swing takes six frames.
  const int pendulumFrames[] = {1, 2, 3, 2, 1, 0, 1};
  for (int f : pendulumFrames) EXPECT_TRUE(DrawsFrame(magnify, {LinearStep(256, 512, 3, f), 0, 0, false})) << f;
  ASSERT_EQ(magnify.SetParams(Lingo("[#animMode: #infinite, #numFrames: 3, #startPercentage: 200, "
                                    "#percentage: 100]"))
                .error,
            kOk);
  // The infinite pass jumps back to its start where frame 3 would be, so the end step of 256 is
  // never shown. #interpolation is not given again and stays 0.
  const int infiniteFrames[] = {1, 2, 0, 1, 2, 0};
  for (int f : infiniteFrames) EXPECT_TRUE(DrawsFrame(magnify, {LinearStep(128, 256, 3, f), 0, 0, false})) << f;
}

TEST_F(MagnifyTimelineTest, InterpolationTwoSwitchesAtRestAndInterpolateNowGivesOneFrame) {
  auto& magnify = Make("magnify");
  ASSERT_EQ(magnify.SetParams(Lingo("[#animMode: #range, #numFrames: 3, #startPercentage: 100, "
                                    "#percentage: 300, #interpolation: 2]"))
                .error,
            kOk);
  EXPECT_TRUE(DrawsFrame(magnify, {LinearStep(256, 85, 3, 1), 0, 0, false})) << "running: plain";
  EXPECT_TRUE(DrawsFrame(magnify, {LinearStep(256, 85, 3, 2), 0, 0, false}));
  // The third render both reaches the end and counts as at rest, so the switch to bilinear comes
  // in that same frame and not one later.
  EXPECT_TRUE(DrawsFrame(magnify, {85, 0, 0, true})) << "the frame the pass comes to rest: bilinear";
  EXPECT_TRUE(DrawsFrame(magnify, {85, 0, 0, true}));

  EXPECT_EQ(magnify.Call("SetInterpolation", {host::LingoValue::Integer(0)}).error, kOk);
  EXPECT_TRUE(DrawsFrame(magnify, {85, 0, 0, false}));
  EXPECT_EQ(magnify.Call("InterpolateNow", {}).redraw, 1);
  // The second call before a render adds nothing: the request is a flag, not a count, as the two
  // frames below show.
  EXPECT_EQ(magnify.Call("InterpolateNow", {}).redraw, 1);
  EXPECT_TRUE(DrawsFrame(magnify, {85, 0, 0, true})) << "one interpolated frame";
  EXPECT_TRUE(DrawsFrame(magnify, {85, 0, 0, false})) << "and only one";
}

}  // namespace
}  // namespace tessera::testing
