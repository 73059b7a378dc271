// Rotate's angle properties and timeline as GetAngle reports them (each Render advances
// one frame): degrees and radians in and out, the first-present rules, static changes and
// deltas, range, pendulum and infinite passes eased and not in both directions, facing a
// point, and the frame-state slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/angle-fixture.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

// The angle as GetAngle answers it: reduced to a turn, then (steps * 360) >> 8.
int DegreesOf(int steps) { return ((steps & 255) * 360) >> 8; }

// A pass's eased motion written out from the timeline's rules: ease frames fitted into the
// pass, a trapezoid of speed, each step truncated as the 32-bit machine does.
struct Pass {
  // After Fit the three counts add up to the number of frames in the pass.
  int easeIn, easeOut, cruise;
  // Speed is in steps per frame, 256 steps to a turn, and carries the sign of the distance. The
  // accelerations share that sign, so a backward pass needs no separate code.
  float accelIn, accelOut, speed;
};
// Example: 10 frames over 64 steps with eases 3 and 4 leave 3 cruise frames, and speed is 64 /
// (3.5 + 3), about 9.85.
Pass Fit(int numFrames, int distance, int easeIn, int easeOut) {
  Pass p{easeIn, easeOut, 0, 0, 0, 0};
  // The order of these three rules decides who yields. An ease that fills the pass removes the
  // other, with ease in tested first; otherwise ease out is cut to what remains. Seven frames with
  // ease out 9 become 0 and 7; ten frames with 6 and 7 become 6 and 4.
  if (p.easeIn >= numFrames) p.easeIn = numFrames, p.easeOut = 0;
  if (p.easeOut >= numFrames) p.easeOut = numFrames, p.easeIn = 0;
  if (p.easeIn + p.easeOut > numFrames) p.easeOut = numFrames - p.easeIn;
  p.cruise = numFrames - (p.easeIn + p.easeOut);
  // A ramp averages half the cruise speed, so its frames count half in the divisor. When all three
  // counts are zero the divisor would be zero too, and speed stays 0.
  if (p.cruise != 0 || p.easeIn != 0 || p.easeOut != 0)
    p.speed = static_cast<float>(distance / ((p.easeIn + p.easeOut) / 2.0 + p.cruise));
  p.accelOut = p.easeOut != 0 ? p.speed / p.easeOut : 0.0f;
  p.accelIn = p.easeIn != 0 ? p.speed / p.easeIn : 0.0f;
  return p;
}
// The frame number is used up phase by phase, each clamped to its length, so a frame past the end
// gives the final position.
int Position(const Pass& p, int frame) {
  const int n = std::min(frame, p.easeIn);
  // Truncating after each phase is part of the expected result. With 10 frames, 64 steps and eases
  // 3 and 4, frame 5 gives 14.77 cut to 14, then 14 + 19.69 cut to 33; rounding once at the end
  // would give 34.
  int pos = static_cast<int>(static_cast<float>(n * n) * p.accelIn / 2.0);
  int f = frame - n;
  const int m = std::min(f, p.cruise);
  pos = static_cast<int>(static_cast<float>(pos) + static_cast<float>(m) * p.speed);
  f -= m;
  // k counts the ease-out frames still to come. The distance covered is the whole ramp less the
  // part left, so it is zero before the ramp starts and the full ramp at k = 0. Truncation can
  // leave the end short: the 64-step pass with eases 3 and 4 stops at 62.
  const int k = p.easeOut - std::min(f, p.easeOut);
  pos = static_cast<int>(pos + (static_cast<float>(p.easeOut * p.easeOut) * p.accelOut / 2.0 -
                                static_cast<float>(k * k) * p.accelOut / 2.0));
  return pos;
}

class RotateTimelineTest : public AngleEffectTest {
 protected:
  // Success and a redraw request are checked for every list sent through here, including those
  // that leave the angle alone, so callers look just at stateChange.
  host::CallFlags Set(host::EffectInstance& rotate, const std::string& props) {
    const host::CallFlags flags = rotate.SetParams(Lingo(props));
    EXPECT_EQ(flags.error, kOk) << props;
    EXPECT_EQ(flags.redraw, 1) << props;
    return flags;
  }
};

TEST_F(RotateTimelineTest, DegreesAndRadiansInAndOut) {
  struct Case {
    const char* props;
    int steps;
  };
  // Steps are listed before reduction to one turn: 720 degrees is 512 steps and reads as 0.
  // Radians truncate as well, so 3.14159 gives 127 and not 128. Where several names are present
  // the order of preference is degrees, endDegrees, radians, endRadians, whatever their order in
  // the list.
  const Case cases[] = {
      {"[#degrees: 90]", 64},
      {"[#degrees: 45]", 32},
      {"[#degrees: 1]", 0},
      {"[#degrees: -1]", 0},  // (-256) / 360 truncates toward zero
      {"[#degrees: -2]", -1},  // reported as -2 degrees: the shift rounds down
      {"[#radians: 3.14159]", 127},
      {"[#radians: -0.03]", -1},
      {"[#endDegrees: 180]", 128},
      {"[#endRadians: 1.0]", 40},
      {"[#degrees: 10, #radians: 3.0, #endDegrees: 20]", 7},
      {"[#endDegrees: 20, #radians: 3.0]", 14},  // a degree name wins over radians
      {"[#radians: 3.0, #endRadians: 1.0]", 122},
      {"[#degrees: 720]", 512},
      {"[#degrees: 400]", 284},
      {"[#degrees: 62001]", 62001 * 256 / 360},  // 62001 degrees is a value, not the marker
  };
  for (const Case& c : cases) {
    auto& rotate = Make("rotate");
    Set(rotate, c.props);
    EXPECT_EQ(Angle(rotate), DegreesOf(c.steps)) << c.props;
    EXPECT_EQ(rotate.Call("UseRadians", {host::LingoValue::Integer(1)}).error, kOk);
    const int reduced = c.steps & 255;
    // The reading is reduced to a turn first, so -1 step comes back as 255 steps, about 6.259
    // radians, not as a small negative angle. The comparison is exact, so the order of the
    // arithmetic matters.
    EXPECT_EQ(Radians(rotate), (reduced + reduced) * 3.141592654 / 256.0) << c.props;
  }
  auto& rotate = Make("rotate");
  Set(rotate, "[#degrees: 30]");
  // This call has to come before the next Set: it uses up the change made by 30 degrees, so the
  // later 0 can show that the absent value made none.
  EXPECT_EQ(rotate.NeedsFrame(), 1);
  // The marker is compared after conversion: 87190 * 256 / 360 truncates to 62001 steps, whereas
  // 62001 degrees in the table above is 44089 steps and passes as a value.
  Set(rotate, "[#degrees: 87190]");  // 62001 steps: read as absent, so nothing happens
  EXPECT_EQ(Angle(rotate), DegreesOf(30 * 256 / 360));
  EXPECT_EQ(rotate.NeedsFrame(), 0) << "the first static change was reported, the absent one made none";
}

TEST_F(RotateTimelineTest, AStaticAngleIsDrawnOnce) {
  auto& rotate = Make("rotate");
  EXPECT_EQ(rotate.IsAtRest(), 1);
  EXPECT_EQ(rotate.NeedsFrame(), 0);
  const host::CallFlags flags = Set(rotate, "[#animMode: #static, #degrees: 90]");
  EXPECT_EQ(flags.stateChange, 0) << "it was static already";
  // No Frame has run yet: a static angle takes effect in SetParams itself, not at the next render.
  EXPECT_EQ(Angle(rotate), 90);
  EXPECT_EQ(rotate.NeedsFrame(), 1);
  EXPECT_EQ(rotate.NeedsFrame(), 0);
  EXPECT_EQ(rotate.NeedsFrame(2), 1) << "the clip argument 2 asks for every frame";
  EXPECT_EQ(rotate.IsAtRest(2), 0);
  Frame(rotate);
  EXPECT_EQ(Angle(rotate), 90);
  // Deltas add to the angle reached, in steps: 64 + 32 = 96, then 96 - 40 = 56, then 56 + 7 = 63.
  // Each delta is truncated before it is added.
  Set(rotate, "[#deltaDegrees: 45]");
  EXPECT_EQ(Angle(rotate), 135);
  Set(rotate, "[#deltaRadians: -1.0]");  // -40 steps
  EXPECT_EQ(Angle(rotate), DegreesOf(96 - 40));
  Set(rotate, "[#deltaDegrees: 10, #deltaRadians: 3.0]");  // the degree name wins
  EXPECT_EQ(Angle(rotate), DegreesOf(56 + 7));
  Set(rotate, "[#degrees: 0, #deltaDegrees: 90]");  // an end angle wins over a delta
  EXPECT_EQ(Angle(rotate), 0);
}

// Frame by frame, against the pass written out: (props, distance, frames, ease in, out).
TEST_F(RotateTimelineTest, RangePassesFromRest) {
  struct Case {
    const char* props;
    int start, distance, numFrames, easeIn, easeOut;
  };
  // Both ends are converted before they are subtracted: radians 1.0 and 2.0 become 40 and 81, a
  // distance of 41, although one radian alone is 40 steps. A pass of 0 frames is expected to run
  // as one frame.
  const Case cases[] = {
      {"[#animMode: #range, #endDegrees: 720, #numFrames: 20]", 0, 512, 20, 0, 0},
      {"[#animMode: #range, #startDegrees: 720, #endDegrees: 0, #numFrames: 16]", 512, -512, 16, 0, 0},
      {"[#animMode: #range, #degrees: 90, #numFrames: 10, #easeIn: 3, #easeOut: 4]", 0, 64, 10, 3, 4},
      {"[#animMode: #range, #deltaDegrees: -100, #numFrames: 7, #easeOut: 9]", 0, -71, 7, 0, 9},
      {"[#animMode: #range, #startRadians: 1.0, #radians: 2.0, #numFrames: 5]", 40, 41, 5, 0, 0},
      {"[#animMode: #range, #degrees: 45, #numFrames: 0]", 0, 32, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.props);
    auto& rotate = Make("rotate");
    const host::CallFlags flags = Set(rotate, c.props);
    EXPECT_EQ(flags.stateChange, 1) << "a pass from rest";
    EXPECT_EQ(rotate.IsAtRest(), 0);
    const Pass pass = Fit(c.numFrames, c.distance, c.easeIn, c.easeOut);
    for (int frame = 1; frame <= c.numFrames; ++frame) {
      Frame(rotate);
      EXPECT_EQ(Angle(rotate), DegreesOf(c.start + Position(pass, frame))) << "frame " << frame;
    }
    // Rest comes with the render that draws the last frame, not one later. The extra Frame below
    // then checks that a finished pass does not run on.
    EXPECT_EQ(rotate.IsAtRest(), 1);
    Frame(rotate);
    EXPECT_EQ(Angle(rotate), DegreesOf(c.start + Position(pass, c.numFrames))) << "it stays at the end";
  }
}

TEST_F(RotateTimelineTest, ANewPassWhileOneRunsKeepsItsStartAndEnd) {
  auto& rotate = Make("rotate");
  Set(rotate, "[#animMode: #range, #startDegrees: 90, #endDegrees: 180, #numFrames: 8]");
  for (int i = 0; i < 3; ++i) Frame(rotate);
  // The new pass starts over from the stored start, not from the angle reached. Three of eight
  // frames had brought it to 64 + 24 = 88 steps, yet the next render shows 64 + 16 = 80.
  EXPECT_EQ(Set(rotate, "[#animMode: #range, #numFrames: 4]").stateChange, 0) << "it was running";
  const Pass pass = Fit(4, 128 - 64, 0, 0);
  for (int frame = 1; frame <= 4; ++frame) {
    Frame(rotate);
    EXPECT_EQ(Angle(rotate), DegreesOf(64 + Position(pass, frame))) << frame;
  }
  // Static with a delta half way through a pass: the angle reached plus the delta.
  Set(rotate, "[#animMode: #range, #startDegrees: 0, #endDegrees: 180, #numFrames: 10]");
  for (int i = 0; i < 5; ++i) Frame(rotate);
  const host::CallFlags flags = Set(rotate, "[#animMode: #static, #deltaDegrees: 45]");
  EXPECT_EQ(flags.stateChange, 1) << "a static change ends the pass";
  // Five of ten frames over 128 steps reach 64, and the delta of 32 makes 96 steps, or 135
  // degrees. The Frame that follows would move the angle if the pass were still alive.
  EXPECT_EQ(Angle(rotate), DegreesOf(Position(Fit(10, 128, 0, 0), 5) + 32));
  Frame(rotate);
  EXPECT_EQ(Angle(rotate), DegreesOf(Position(Fit(10, 128, 0, 0), 5) + 32));
}

TEST_F(RotateTimelineTest, PendulumTurnsAtBothEndsAndNeverRests) {
  auto& rotate = Make("rotate");
  Set(rotate, "[#animMode: #pendulum, #endDegrees: 90, #numFrames: 4]");
  const Pass pass = Fit(4, 64, 0, 0);
  // Each end is shown once before the direction turns, so a full swing takes 8 renders for a
  // 4-frame pass, at 16 steps a frame.
  const int frames[] = {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3};
  for (int frame : frames) {
    Frame(rotate);
    EXPECT_EQ(Angle(rotate), DegreesOf(Position(pass, frame))) << frame;
    EXPECT_EQ(rotate.IsAtRest(), 0);
  }
}

TEST_F(RotateTimelineTest, InfiniteSpinsInBothDirections) {
  struct Case {
    const char* props;
    int framesPerTurn, distance;
  };
  // The sign of framesPerRevolution gives the direction and its size the length of a turn.
  // numFrames serves when that property is absent and yields when both are given. Zero counts as
  // one frame a turn, which shows angle 0 at each render.
  const Case cases[] = {
      {"[#animMode: #infinite, #framesPerRevolution: 30]", 30, 256},
      {"[#animMode: #infinite, #framesPerRevolution: -30]", 30, -256},
      {"[#animMode: #infinite, #numFrames: 40]", 40, 256},
      {"[#animMode: #infinite, #framesPerRevolution: 0]", 1, 256},
      {"[#animMode: #infinite, #framesPerRevolution: 12, #numFrames: 99]", 12, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.props);
    auto& rotate = Make("rotate");
    EXPECT_EQ(Set(rotate, c.props).stateChange, 1);
    const Pass pass = Fit(c.framesPerTurn, c.distance, 0, 0);
    // Two turns and three frames carry the test across the wrap twice, where an error in
    // restarting the count would show.
    for (int i = 1; i <= 2 * c.framesPerTurn + 3; ++i) {
      Frame(rotate);
      const int frame = i % c.framesPerTurn;  // frames 1 .. n - 1, then 0 again
      EXPECT_EQ(Angle(rotate), DegreesOf(Position(pass, frame))) << "render " << i;
    }
    EXPECT_EQ(rotate.IsAtRest(), 0);
  }
}

// An eased first turn, then the same spin at its cruise speed: 256 / |speed| frames a turn.
TEST_F(RotateTimelineTest, AnEasedSpinContinuesAtConstantSpeed) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction > 0 ? "clockwise" : "counter-clockwise");
    auto& rotate = Make("rotate");
    // With 30 frames and ease in 10 the speed is 256 / (5 + 20) = 10.24 steps a frame. The first
    // turn takes 30 frames and each later one 256 / 10.24 = 25.
    Set(rotate, "[#animMode: #infinite, #framesPerRevolution: " + std::to_string(30 * direction) + ", #easeIn: 10]");
    const Pass first = Fit(30, 256 * direction, 10, 0);
    int previous = 0;
    for (int frame = 1; frame < 30; ++frame) {
      Frame(rotate);
      const int expected = Position(first, frame);
      EXPECT_EQ(Angle(rotate), DegreesOf(expected)) << "first turn, frame " << frame;
      // Equality is allowed because truncation can hold the angle still: the first eased frame
      // covers 0.51 of a step and is drawn at 0.
      EXPECT_GE((expected - previous) * direction, 0) << "it never turns back";
      previous = expected;
    }
    Frame(rotate);  // frame 30 ends the first turn: frame 0 again
    EXPECT_EQ(Angle(rotate), 0);
    const float speed = first.speed < 0 ? -first.speed : first.speed;
    const int framesPerTurn = static_cast<int>(256.0 / speed);
    // The later turns have no ramps, so cruise covers the whole turn; accelOut is multiplied by an
    // ease length of zero and adds nothing.
    Pass cruise{0, 0, framesPerTurn, 0.0f, first.accelOut, first.speed};
    for (int i = 1; i <= 2 * framesPerTurn; ++i) {
      Frame(rotate);
      const int frame = i % framesPerTurn;
      EXPECT_EQ(Angle(rotate), DegreesOf(Position(cruise, frame))) << "later turns, render " << i;
    }
  }
}

TEST_F(RotateTimelineTest, RelativeToPointFacesThePoint) {
  struct Case {
    const char* props;
    int steps;
  };
  // The 4 x 4 stage's centre is (2, 2).
  const Case cases[] = {
      {"[#animMode: #relativeToPoint, #relativeTo: point(2, -50)]", 0},      // straight above
      {"[#animMode: #relativeToPoint, #relativeTo: point(2, 90)]", 128},     // straight below
      {"[#animMode: #relativeToPoint, #relativeTo: point(90, 2)]", 63},      // right, same height
      {"[#animMode: #relativeToPoint, #relativeTo: point(-90, 2)]", -63},    // left, same height
      {"[#animMode: #relativeToPoint, #relativeToX: 12, #relativeToY: -8]", 32},  // up and right
      {"[#animMode: #relativeToPoint, #relativeToX: 12, #relativeToY: -8, #relativeTo: point(2, 90)]", 128},
      {"[#animMode: #relativeToPoint, #relativeTo: point(2, -50), #offsetAngle: 90]", 64},
      {"[#animMode: #relativeToPoint, #relativeTo: point(2, -50), #offsetAngleRad: 1.0]", 40},
  };
  // Frame has to run before the angle is read, because facing is worked out in the render from the
  // stage's centre. An offset is added in steps, such as 0 + 64 for 90 degrees, and relativeTo
  // wins over the separate X and Y even when it is listed after them.
  for (const Case& c : cases) {
    auto& rotate = Make("rotate");
    Set(rotate, c.props);
    Frame(rotate);
    EXPECT_EQ(Angle(rotate), DegreesOf(c.steps)) << c.props;
    EXPECT_EQ(rotate.IsAtRest(), 1) << "the timeline rests; each render faces the point";
  }
  // Mirrored: the facing angle is negated (and GetAngle negates the mirrored angle again).
  auto& rotate = Make("rotate");
  Set(rotate, "[#animMode: #relativeToPoint, #relativeTo: point(12, -8), #flip: 1]");
  Frame(rotate);
  // The facing angle of 32 steps is stored as -32, which reduces to 224, and the mirrored reading
  // negates that: -224 * 360 >> 8 is -315.
  EXPECT_EQ(Angle(rotate), ((-((-32) & 255)) * 360) >> 8);
  // The point faced moves with the stage's centre.
  RenderSetup wide(host, 4, 4, reference::k32, reference::k32, 40, 4);  // centre (20, 2)
  // Only the flip is cleared: mode and point stay from the earlier call, and the angle changes
  // because the next render is on a stage with another centre.
  Set(rotate, "[#flip: 0]");
  ASSERT_EQ(wide.Render(rotate), kOk);
  // dx = 12 - 20, dy = 2 - (-8): atan(-0.8) as a float, in steps through 6.283185308.
  const int facing = static_cast<int>(256.0 * static_cast<float>(std::atan(-8.0 / 10.0)) / 6.283185308);
  EXPECT_EQ(facing, -27);
  EXPECT_EQ(Angle(rotate), DegreesOf(facing)) << "(12, -8) is now up and to the left";
}

TEST_F(RotateTimelineTest, ModesThatMoveNothing) {
  auto& rotate = Make("rotate");
  Set(rotate, "[#degrees: 90]");
  // The degrees and frames sent with this mode are dropped along with it, since the reading stays
  // at 90 and not 10.
  Set(rotate, "[#animMode: #follow, #degrees: 10, #numFrames: 5]");
  EXPECT_EQ(Angle(rotate), 90);
  Set(rotate, "[#animMode: #spin, #degrees: 10]");  // not a mode
  EXPECT_EQ(Angle(rotate), 90);
  Set(rotate, "[#flip: 1, #interpolation: 0]");  // no timeline property: the angle stays
  // Flip negates the reading of the stored 64 steps; the stored angle itself has not moved.
  EXPECT_EQ(Angle(rotate), -90);
}

TEST_F(RotateTimelineTest, StopResumeAndReset) {
  auto& rotate = Make("rotate");
  EXPECT_EQ(rotate.Stop().redraw, 0) << "static: no redraw";
  Set(rotate, "[#animMode: #range, #endDegrees: 180, #numFrames: 8]");
  Frame(rotate);
  Frame(rotate);
  const int reached = Angle(rotate);
  EXPECT_EQ(rotate.Stop().redraw, 1);
  EXPECT_EQ(rotate.IsAtRest(), 1);
  // A render while stopped must not count as a frame. After Resume the next one shows frame 3, 48
  // steps, where a counted render would have led to frame 4.
  Frame(rotate);
  EXPECT_EQ(Angle(rotate), reached) << "stopped, the angle stays";
  EXPECT_EQ(rotate.Resume().redraw, 1);
  Frame(rotate);
  EXPECT_EQ(Angle(rotate), DegreesOf(Position(Fit(8, 128, 0, 0), 3)));
  Set(rotate, "[#flip: 1, #interpolation: 0]");
  const host::CallFlags reset = rotate.Reset();
  EXPECT_EQ(reset.redraw, 1);
  EXPECT_EQ(reset.stateChange, 0) << "Rotate writes no second flag";
  EXPECT_EQ(Angle(rotate), 0);
  EXPECT_EQ(rotate.IsAtRest(), 1);
  // Static mode without an angle must leave 0 in place, so neither the 180-degree end nor the 48
  // steps reached may come back after Reset.
  Set(rotate, "[#animMode: #static]");
  Frame(rotate);
  EXPECT_EQ(Angle(rotate), 0);
  EXPECT_EQ(rotate.Resume().redraw, 1) << "Resume always asks for a redraw";
}

}  // namespace
}  // namespace tessera::testing
