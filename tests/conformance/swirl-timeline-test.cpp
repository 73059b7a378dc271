// Swirl's angle properties and timeline as GetAngle reports them: degrees and radians in
// and out, the paired names, static changes and deltas, and the three kinds of pass frame
// by frame (each Render advances one frame).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/angle-fixture.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

// Angles cross as steps (256 a turn) and come back in degrees as (steps * 360) >> 8.
int DegreesOfSteps(int steps) { return (steps * 360) >> 8; }

using SwirlTimelineTest = AngleEffectTest;

TEST_F(SwirlTimelineTest, DegreesAndRadiansInAndOut) {
  struct Case {
    const char* props;
    int steps;
  };
  const Case cases[] = {
      {"[#degrees: 90]", 64},
      {"[#degrees: 45]", 32},
      {"[#degrees: 1]", 0},
      {"[#degrees: -1]", 0},  // (-256) / 360 truncates toward zero
      {"[#radians: 3.14159]", 127},
      {"[#radians: -0.03]", -1},
      {"[#endDegrees: 180]", 128},
      {"[#endRadians: 1.0]", 40},
      {"[#degrees: 10, #radians: 3.0, #endDegrees: 20]", 7},
      {"[#endDegrees: 20, #radians: 3.0]", 14},  // a degree name wins over radians
      {"[#radians: 3.0, #endRadians: 1.0]", 122},
      {"[#degrees: 720]", 512},
  };
  for (const Case& c : cases) {
    auto& swirl = Make("swirl");
    ASSERT_EQ(swirl.SetParams(Lingo(c.props)).error, kOk);
    EXPECT_EQ(Angle(swirl), DegreesOfSteps(c.steps)) << c.props;
    EXPECT_EQ(swirl.Call("UseRadians", {host::LingoValue::Integer(1)}).error, kOk);
    EXPECT_DOUBLE_EQ(Radians(swirl), (c.steps + c.steps) * 3.141592654 / 256.0) << c.props;
  }
  auto& swirl = Make("swirl");
  ASSERT_EQ(swirl.SetParams(Lingo("[#degrees: 30]")).error, kOk);
  ASSERT_EQ(swirl.SetParams(Lingo("[#degrees: 87190]")).error, kOk);  // 62001 steps: read as absent
  EXPECT_EQ(Angle(swirl), DegreesOfSteps(30 * 256 / 360));
  EXPECT_EQ(swirl.NeedsFrame(), 1);
  EXPECT_EQ(swirl.NeedsFrame(), 0) << "the absent angle made no static change";
}

TEST_F(SwirlTimelineTest, StaticChangesAndDeltas) {
  auto& swirl = Make("swirl");
  const struct {
    const char* props;
    int steps;
  } steps[] = {
      {"[#degrees: 90]", 64},
      {"[#deltaDegrees: 45]", 96},
      {"[#deltaRadians: -1.0]", 96 - 40},
      {"[#deltaDegrees: 45, #degrees: 10]", 7},  // an end wins over a delta
      {"[#startDegrees: 200]", 7},               // a static change has no start
  };
  for (const auto& s : steps) {
    ASSERT_EQ(swirl.SetParams(Lingo(s.props)).error, kOk);
    EXPECT_EQ(Angle(swirl), DegreesOfSteps(s.steps)) << s.props;
  }
}

TEST_F(SwirlTimelineTest, PassesFrameByFrame) {
  struct Case {
    const char* props;
    std::vector<int> steps;  // the angle after each frame
  };
  // Without easing the position at frame f is trunc(f * speed), speed = distance / numFrames.
  const Case cases[] = {
      {"[#animMode: #range, #numFrames: 4, #startDegrees: 0, #endDegrees: 720]", {128, 256, 384, 512, 512, 512}},
      {"[#animMode: #infinite, #numFrames: 4, #degrees: 360]", {64, 128, 192, 0, 64, 128, 192, 0}},
      {"[#animMode: #pendulum, #numFrames: 2, #startDegrees: 90, #degrees: 180]", {96, 128, 96, 64, 96, 128}},
      {"[#animMode: #range, #numFrames: 3, #startDegrees: 45, #deltaDegrees: 90]", {53, 74, 96, 96}},
  };
  for (const Case& c : cases) {
    auto& swirl = Make("swirl");
    ASSERT_EQ(swirl.SetParams(Lingo(c.props)).stateChange, 1) << c.props;
    for (std::size_t f = 0; f < c.steps.size(); ++f) {
      Frame(swirl);
      EXPECT_EQ(Angle(swirl), DegreesOfSteps(c.steps[f])) << c.props << ", frame " << f + 1;
    }
  }
}

TEST_F(SwirlTimelineTest, ANewPassWhileRunningKeepsItsStartAndEnd) {
  auto& swirl = Make("swirl");
  ASSERT_EQ(swirl.SetParams(Lingo("[#animMode: #range, #numFrames: 4, #startDegrees: 0, #degrees: 180]")).error, kOk);
  Frame(swirl);
  Frame(swirl);
  EXPECT_EQ(Angle(swirl), DegreesOfSteps(64));
  // Running: the pass starts again from its start toward its end, now over 2 frames.
  EXPECT_EQ(swirl.SetParams(Lingo("[#animMode: #range, #numFrames: 2]")).stateChange, 0);
  EXPECT_EQ(Angle(swirl), 0) << "frame 0 of the new pass";
  Frame(swirl);
  EXPECT_EQ(Angle(swirl), DegreesOfSteps(64));
  Frame(swirl);
  EXPECT_EQ(Angle(swirl), DegreesOfSteps(128));
  // At rest: from the angle reached, by a delta.
  EXPECT_EQ(swirl.SetParams(Lingo("[#animMode: #range, #numFrames: 1, #deltaDegrees: -90]")).stateChange, 1);
  Frame(swirl);
  EXPECT_EQ(Angle(swirl), DegreesOfSteps(64));
}

TEST_F(SwirlTimelineTest, ResetReturnsToTheCreationValues) {
  auto& swirl = Make("swirl");
  ASSERT_EQ(swirl.SetParams(Lingo("[#animMode: #range, #numFrames: 10, #degrees: 300, #easeIn: 4, #easeOut: 3]"))
                .error,
            kOk);
  Frame(swirl);
  Frame(swirl);
  EXPECT_EQ(swirl.Call("UseRadians", {host::LingoValue::Integer(1)}).error, kOk);
  swirl.Reset();
  EXPECT_EQ(Angle(swirl), 0) << "degrees again, and no eased position left at frame 1";
  Frame(swirl);
  EXPECT_EQ(Angle(swirl), 0);
}

}  // namespace
}  // namespace tessera::testing
