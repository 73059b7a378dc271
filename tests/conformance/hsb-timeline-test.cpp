// HSB's properties and timeline through the binary interface: static values, passes
// observed frame by frame, forced channels and how they end, and input that changes nothing.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/hsb-reference.h"
#include "tests/support/module-fixture.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = hsb_reference;

// A four-pixel opaque sprite whose colours show every channel: a saturated red, a mixed
// colour, a grey and a dark blue-grey.
const ref::Colour kProbes[] = {{255, 0, 0}, {200, 100, 50}, {60, 60, 60}, {10, 20, 30}};
// Must equal the number of entries in kProbes: it is the sprite's width and the bound of each loop
// over the probes.
constexpr int kProbeCount = 4;

// A frame's values as the test expects them, before the render's reduction.
struct Values {
  // Wider than the 32-bit properties, so expected values can be worked out without overflow. The
  // types match the parameters of Reduced, which brings them into range.
  long long hue = 0, sat = 0, bright = 0;
  bool forceHue = false, forceSat = false, forceBright = false;
};
// Plain offsets with no channel forced. Arguments are in the order hue, saturation, brightness,
// here and in Forced.
Values Shifted(long long hue, long long sat, long long bright) { return {hue, sat, bright}; }
// In a forced channel the value replaces the pixel's own; in the others it is added to it.
Values Forced(long long hue, long long sat, long long bright, bool h, bool s, bool b) {
  return {hue, sat, bright, h, s, b};
}

// The helpers that render also move the effect's timeline on by one frame, so the number and order
// of calls in a test decide which frame each check sees.
class HsbTimelineTest : public ModuleTest {
 protected:
  // One render of the probes; their colours as drawn.
  std::vector<ref::Colour> RenderFrame(host::EffectInstance& effect) {
    // A new stage and sprite for each render, so nothing drawn in one frame can show through in
    // the next. Only the effect carries state between frames.
    RenderSetup s(host, kProbeCount, 1, host::ImageFormat{32, 4, 0}, host::ImageFormat{32, 4, 0});
    for (int x = 0; x < kProbeCount; ++x) {
      std::uint8_t* p = s.colour.At(x, 0);
      // Pixels are stored blue, green, red, and read back in the same order below. Alpha 255 makes
      // the drawn colour the model's result with no blending.
      p[0] = static_cast<std::uint8_t>(kProbes[x].b);
      p[1] = static_cast<std::uint8_t>(kProbes[x].g);
      p[2] = static_cast<std::uint8_t>(kProbes[x].r);
      s.alpha.At(x, 0)[0] = 255;
    }
    // Not a fatal assertion, because those can only be used in functions that return nothing.
    EXPECT_EQ(s.Render(effect), kOk);
    EXPECT_TRUE(s.destination.Untouched());
    std::vector<ref::Colour> drawn;
    for (int x = 0; x < kProbeCount; ++x) {
      const std::uint8_t* p = s.destination.At(x, 0);
      drawn.push_back({p[2], p[1], p[0]});
    }
    return drawn;
  }

  // Renders one frame and compares every probe with the model under `v`.
  void ExpectFrame(host::EffectInstance& effect, const Values& v) {
    // Reduces the values the way the render does before asking the reference: a hue of 400 becomes
    // 40, and a forced saturation of 400 becomes 255.
    const ref::Adjust a = ref::Reduced(v.hue, v.sat, v.bright, v.forceHue, v.forceSat, v.forceBright);
    const std::vector<ref::Colour> drawn = RenderFrame(effect);
    for (int x = 0; x < kProbeCount; ++x) {
      const ref::Colour want = ref::Recolour8(kProbes[x], a);
      EXPECT_TRUE(drawn[x] == want) << "probe " << x << ": drawn " << drawn[x].r << "," << drawn[x].g << ","
                                    << drawn[x].b << ", want " << want.r << "," << want.g << "," << want.b
                                    << " (hue " << v.hue << " sat " << v.sat << " bright " << v.bright << ")";
    }
  }

  // The red probe's colour in the next frame.
  ref::Colour NextRed(host::EffectInstance& effect) { return RenderFrame(effect)[0]; }

  // Expects success and a redraw request even for lists that change nothing, so tests of ignored
  // input can use it too. The flags are returned for checks of stateChange, which differs from
  // case to case.
  host::CallFlags Set(host::EffectInstance& effect, const std::string& lingo) {
    const host::CallFlags flags = effect.SetParams(Lingo(lingo));
    EXPECT_EQ(flags.error, kOk) << lingo;
    EXPECT_EQ(flags.redraw, 1) << lingo;
    return flags;
  }
};

// Even a zero shift goes through the colour model and back. Pure red is hue 0 with saturation and
// brightness 255; the integer divisions on the way back give 255 - 253 = 2 for green and 255 - 254
// = 1 for blue.
TEST_F(HsbTimelineTest, NewInstanceStandsStillAndOnlyRoundsColours) {
  auto& hsb = Make("hsb");
  EXPECT_EQ(hsb.NeedsFrame(), 0);
  EXPECT_EQ(hsb.IsAtRest(), 1);
  EXPECT_TRUE(NextRed(hsb) == (ref::Colour{255, 2, 1}));
  ExpectFrame(hsb, Shifted(0, 0, 0));
}

TEST_F(HsbTimelineTest, StaticShiftAppliesAtOnceAndIsReportedOnce) {
  auto& hsb = Make("hsb");
  const host::CallFlags flags = Set(hsb, "[#animMode: #static, #hueShift: 120]");
  EXPECT_EQ(flags.stateChange, 0);
  // The first question takes the pending change and the second finds none, so swapping or
  // repeating these calls alters the answers.
  EXPECT_EQ(hsb.NeedsFrame(), 1);
  EXPECT_EQ(hsb.NeedsFrame(), 0);
  EXPECT_EQ(hsb.IsAtRest(), 1);
  EXPECT_TRUE(NextRed(hsb) == (ref::Colour{1, 255, 2}));
  ExpectFrame(hsb, Shifted(120, 0, 0));
  ExpectFrame(hsb, Shifted(120, 0, 0));
}

// One instance serves all the cases, which also shows that each new shift replaces the last
// instead of adding to it. The lowest 32-bit value is -5965232 whole turns and -128 degrees.
TEST_F(HsbTimelineTest, HueShiftsAreTakenModuloAWholeTurn) {
  struct Case {
    const char* lingo;
    long long hue;
  };
  const Case cases[] = {{"[#hueShift: 400]", 40},   {"[#hueShift: -30]", -30},
                        {"[#hueShift: 720]", 0},    {"[#hueShift: -400]", -40},
                        {"[#hueShift: 359]", 359},  {"[#hueShift: -2147483648]", -128}};
  auto& hsb = Make("hsb");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lingo);
    Set(hsb, c.lingo);
    ExpectFrame(hsb, Shifted(c.hue, 0, 0));
  }
  Set(hsb, "[#hueShift: -30]");
  // -30 wraps to 330, in the last sector and halfway through it. Blue is then 255 - 126 = 129.
  EXPECT_TRUE(NextRed(hsb) == (ref::Colour{255, 1, 129}));  // towards magenta
}

TEST_F(HsbTimelineTest, EndNamesStandInForAbsentShifts) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#endHue: 90, #endSat: -30, #endBright: 20]");
  ExpectFrame(hsb, Shifted(90, -30, 20));
  // With both names in one list the shift wins, so the end values 90, 50 and 70 have no effect.
  Set(hsb, "[#hueShift: 10, #endHue: 90, #satShift: 5, #endSat: 50, #brightShift: -5, #endBright: 70]");
  ExpectFrame(hsb, Shifted(10, 5, -5));
}

// The steps build on one another: brightness stays at 12 once set, and each shift lifts the force
// from its own channel only. Within a single list the force beats the shift, as 200 beats 40 here.
TEST_F(HsbTimelineTest, ForcedValuesWinUntilAShiftEndsThem) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#hueShift: 40, #forceHue: 200, #satShift: 9, #forceSat: 90]");
  ExpectFrame(hsb, Forced(200, 90, 0, true, true, false));
  // A list without the hue keeps its force.
  Set(hsb, "[#brightShift: 12]");
  ExpectFrame(hsb, Forced(200, 90, 12, true, true, false));
  Set(hsb, "[#hueShift: 10]");
  ExpectFrame(hsb, Forced(10, 90, 12, false, true, false));
  Set(hsb, "[#satShift: -20]");
  ExpectFrame(hsb, Shifted(10, -20, 12));
}

TEST_F(HsbTimelineTest, ForcedValuesAreReducedToTheirRanges) {
  struct Case {
    const char* lingo;
    Values values;
  };
  // Hue wraps while the other two clamp: -30 becomes 330 and 2147483647 leaves 127, but a
  // saturation of 400 stops at 255 and a negative brightness at 0.
  const Case cases[] = {
      {"[#forceBright: 300]", Forced(0, 0, 255, false, false, true)},
      {"[#forceBright: -1, #forceSat: -20]", Forced(0, 0, 0, false, true, true)},
      {"[#forceHue: -30, #forceSat: 400]", Forced(330, 255, 0, true, true, false)},
      {"[#forceHue: 400]", Forced(40, 0, 0, true, false, false)},
      {"[#forceHue: 2147483647, #forceSat: 2147483647, #forceBright: -2147483648]",
       Forced(127, 255, 0, true, true, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lingo);
    // A new instance for each case, because a force outlasts lists that do not name its channel
    // and would leak into the next one.
    auto& hsb = Make("hsb");
    Set(hsb, c.lingo);
    ExpectFrame(hsb, c.values);
  }
}

TEST_F(HsbTimelineTest, RangeFadesToGreyAndStays) {
  auto& hsb = Make("hsb");
  // The flag is 1 because the effect goes from rest to running.
  EXPECT_EQ(Set(hsb, "[#animMode: #range, #startSat: 0, #endSat: -255, #numFrames: 30]").stateChange, 1);
  EXPECT_EQ(hsb.IsAtRest(), 0);
  for (int frame = 1; frame <= 30; ++frame) {
    SCOPED_TRACE(frame);
    // Asked before each render, including the thirtieth: the pass still needs a frame until its
    // last one has been drawn.
    EXPECT_EQ(hsb.NeedsFrame(), 1);
    ExpectFrame(hsb, Shifted(0, -(17 * frame) / 2, 0));  // 8.5 a frame, truncated toward zero
  }
  EXPECT_EQ(hsb.NeedsFrame(), 0);
  EXPECT_EQ(hsb.IsAtRest(), 1);
  for (int extra = 0; extra < 3; ++extra) ExpectFrame(hsb, Shifted(0, -255, 0));
  // With saturation clamped to 0, all three channels take the brightness, which is the largest
  // channel of (10, 20, 30).
  EXPECT_TRUE(RenderFrame(hsb)[3] == (ref::Colour{30, 30, 30}));
}

TEST_F(HsbTimelineTest, EasedRangeFollowsTheTrapezoid) {
  auto& hsb = Make("hsb");
  // easeIn 2 and easeOut 2 of 10 frames over 100: the ease-in truncation is never made up.
  Set(hsb, "[#animMode: #range, #startBright: 0, #brightShift: 100, #numFrames: 10, #easeIn: 2, #easeOut: 2]");
  // The figures fit a full speed of 100 / 8 = 12.5 a frame. The ease-in gives 3.125 and 12.5, cut
  // to 3 and 12; six full steps from 12 reach 87 at frame 8. The ease-out adds 9.375 and then 12.5
  // to that 87, so the pass ends on 99.5, shown as 99. The two further values show that it stays
  // there.
  for (int bright : {3, 12, 24, 37, 49, 62, 74, 87, 96, 99, 99, 99}) ExpectFrame(hsb, Shifted(0, 0, bright));
}

// Zero, one and minus one frame all show the end value in the first render, with no start frame
// before it and no division by zero.
TEST_F(HsbTimelineTest, ShortPassesEndOnTheirFirstFrame) {
  for (const char* lingo : {"[#animMode: #range, #brightShift: 50, #numFrames: 0]",
                            "[#animMode: #range, #brightShift: 50, #numFrames: 1]",
                            "[#animMode: #range, #brightShift: 50, #numFrames: -1]"}) {
    SCOPED_TRACE(lingo);
    auto& hsb = Make("hsb");
    Set(hsb, lingo);
    ExpectFrame(hsb, Shifted(0, 0, 50));
    EXPECT_EQ(hsb.NeedsFrame(), 0);
  }
}

TEST_F(HsbTimelineTest, PendulumTurnsAtBothEnds) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#animMode: #pendulum, #startBright: 0, #brightShift: 40, #startHue: 0, #hueShift: 80, #numFrames: 4]");
  // Positions within the pass: up to 4, back down to 0 and up again. Each end is shown once, not
  // twice, and hue and brightness keep step at 20 and 10 a position.
  for (int frame : {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3}) {
    SCOPED_TRACE(frame);
    ExpectFrame(hsb, Shifted(20 * frame, 0, 10 * frame));
  }
  EXPECT_EQ(hsb.NeedsFrame(), 1);
  EXPECT_EQ(hsb.IsAtRest(), 0);
}

TEST_F(HsbTimelineTest, InfiniteTurnsTheHueOncePerPassWhateverItsEnd) {
  struct Case {
    const char* lingo;
    int huePerFrame;
  };
  // The hue step is 360 / 60 = 6 whatever #hueShift says, and a negative count only reverses it.
  // Brightness still climbs by 60 / 60 = 1 a frame in both cases.
  const Case cases[] = {
      {"[#animMode: #infinite, #numFrames: 60, #hueShift: 500, #startBright: 0, #brightShift: 60]", 6},
      {"[#animMode: #infinite, #numFrames: -60, #startBright: 0, #brightShift: 60]", -6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lingo);
    auto& hsb = Make("hsb");
    Set(hsb, c.lingo);
    // Frames 1..59, then 0: the end itself is never shown; brightness jumps back at 0.
    for (int k = 1; k <= 125; ++k) {
      SCOPED_TRACE(k);
      // 125 renders cross the wrap twice, at 60 and 120, where both channels are back at their
      // start.
      const int frame = k % 60;
      ExpectFrame(hsb, Shifted(c.huePerFrame * frame, 0, frame));
    }
    EXPECT_EQ(hsb.IsAtRest(), 0);
  }
}

TEST_F(HsbTimelineTest, InfiniteHueStartsFromItsBase) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#hueShift: 100]");
  // From rest the pass starts at the value reached: 100 + 36 a frame over 10 frames.
  Set(hsb, "[#animMode: #infinite, #numFrames: 10]");
  // Frame 10 is back at 100 and frame 11 at 136, so later turns begin from the same base as the
  // first.
  for (int k = 1; k <= 12; ++k) ExpectFrame(hsb, Shifted(100 + 36 * (k % 10), 0, 0));
}

TEST_F(HsbTimelineTest, ForcedChannelAnimatesFromItsValueUntilAStartEndsTheForce) {
  auto& hsb = Make("hsb");
  // With #hueShift in the same list the force holds as the start and the shift is a distance from
  // it: 100 to 160 in four steps of 15.
  Set(hsb, "[#animMode: #range, #forceHue: 100, #hueShift: 60, #numFrames: 4]");
  for (int frame = 1; frame <= 4; ++frame) ExpectFrame(hsb, Forced(100 + 15 * frame, 0, 0, true, false, false));
  // A pass without a start value keeps the force: at rest it starts and ends on 160.
  Set(hsb, "[#animMode: #range, #numFrames: 2]");
  ExpectFrame(hsb, Forced(160, 0, 0, true, false, false));
  ExpectFrame(hsb, Forced(160, 0, 0, true, false, false));
  // Naming a start value makes the channel an ordinary shift again, so the 160 reached before
  // plays no part.
  Set(hsb, "[#animMode: #range, #startHue: 0, #endHue: 30, #numFrames: 3]");
  for (int frame = 1; frame <= 3; ++frame) ExpectFrame(hsb, Shifted(10 * frame, 0, 0));
}

// When a force is first put on a shifted channel, the shift reached so far becomes the distance to
// travel: hue 100 + 30 and brightness 200 - 10. Each two-frame pass shows the midpoint and then
// the end.
TEST_F(HsbTimelineTest, ForcingAShiftedChannelKeepsItsEndRelative) {
  auto& shifted = Make("hsb");
  Set(shifted, "[#hueShift: 30, #brightShift: -10]");
  Set(shifted, "[#animMode: #range, #forceHue: 100, #forceBright: 200, #numFrames: 2]");
  ExpectFrame(shifted, Forced(115, 0, 195, true, false, true));  // 100 to 130, 200 to 190
  ExpectFrame(shifted, Forced(130, 0, 190, true, false, true));

  auto& forced = Make("hsb");
  Set(forced, "[#forceHue: 200]");
  Set(forced, "[#animMode: #range, #forceHue: 100, #numFrames: 2]");  // already forced: ends on 100
  ExpectFrame(forced, Forced(100, 0, 0, true, false, false));
  ExpectFrame(forced, Forced(100, 0, 0, true, false, false));
  Set(forced, "[#animMode: #range, #forceHue: 300, #endHue: 20, #numFrames: 2]");  // 300 to 320
  ExpectFrame(forced, Forced(310, 0, 0, true, false, false));
  ExpectFrame(forced, Forced(320, 0, 0, true, false, false));
}

// The second list gives neither a start nor an end, so both come from the pass under way.
// stateChange is 0 because the effect was already running, and the step becomes 100 / 5 = 20.
TEST_F(HsbTimelineTest, PassStartedWhileRunningKeepsItsBasesAndEnds) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#animMode: #range, #startBright: 0, #brightShift: 100, #numFrames: 10]");
  for (int frame = 1; frame <= 3; ++frame) ExpectFrame(hsb, Shifted(0, 0, 10 * frame));
  // Not from the 30 on screen: from the old base 0 towards the old end 100, in 5 frames.
  EXPECT_EQ(Set(hsb, "[#animMode: #range, #numFrames: 5]").stateChange, 0);
  for (int frame = 1; frame <= 5; ++frame) ExpectFrame(hsb, Shifted(0, 0, 20 * frame));
}

TEST_F(HsbTimelineTest, StaticListEndsAnAnimationWhereItStood) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#animMode: #pendulum, #startBright: 0, #brightShift: 100, #numFrames: 10]");
  for (int frame = 1; frame <= 3; ++frame) ExpectFrame(hsb, Shifted(0, 0, 10 * frame));
  // Brightness is kept at the 30 last drawn, neither at its start nor at its end, and the new
  // saturation applies at once. The change from running to rest sets stateChange.
  EXPECT_EQ(Set(hsb, "[#animMode: #static, #satShift: 5]").stateChange, 1);
  EXPECT_EQ(hsb.NeedsFrame(), 1);
  EXPECT_EQ(hsb.NeedsFrame(), 0);
  ExpectFrame(hsb, Shifted(0, 5, 30));
  ExpectFrame(hsb, Shifted(0, 5, 30));
}

// A render while stopped shows the same frame again and does not use one up, so the first render
// after Resume shows brightness 20, not 30.
TEST_F(HsbTimelineTest, StopResumeAndReset) {
  auto& hsb = Make("hsb");
  EXPECT_EQ(hsb.Stop().redraw, 0);  // static: the redraw flag is not written
  EXPECT_EQ(hsb.Resume().redraw, 0);
  Set(hsb, "[#animMode: #range, #startBright: 0, #brightShift: 40, #forceHue: 90, #numFrames: 4]");
  ExpectFrame(hsb, Forced(90, 0, 10, true, false, false));
  EXPECT_EQ(hsb.Stop().redraw, 1);
  EXPECT_EQ(hsb.NeedsFrame(), 0);
  EXPECT_EQ(hsb.IsAtRest(), 1);
  ExpectFrame(hsb, Forced(90, 0, 10, true, false, false));  // frozen
  EXPECT_EQ(hsb.Resume().redraw, 1);
  EXPECT_EQ(hsb.NeedsFrame(), 1);
  ExpectFrame(hsb, Forced(90, 0, 20, true, false, false));
  const host::CallFlags reset = hsb.Reset();
  EXPECT_EQ(reset.redraw, 1);
  EXPECT_EQ(reset.stateChange, 1);  // the second flag
  EXPECT_EQ(hsb.NeedsFrame(), 0);
  EXPECT_EQ(hsb.IsAtRest(), 1);
  ExpectFrame(hsb, Shifted(0, 0, 0));  // shifts 0 and the force gone
}

TEST_F(HsbTimelineTest, InputThatSelectsNoModeOrNoPropertyChangesNothing) {
  // Covers unknown and unsupported modes, known names that have no effect here, values of the
  // wrong type, and input that is not a property list. A valid entry beside a refused mode is
  // dropped along with it.
  const char* const lists[] = {
      "[#animMode: #bogus, #hueShift: 50, #forceSat: 3]",
      "[#animMode: #follow, #hueShift: 50]",
      "[#animMode: #relativeToPoint, #hueShift: 50]",
      "[#colorShift: [#hueShift: 50]]",
      "[#interpolation: 1, #hue: 50, #saturation: 9, #brightness: 9, #startShift: [], #endShift: []]",
      "[#hueShift: \"fifty\", #forceHue: #red, #satShift: point(1, 2)]",
      "[50, 60]",
      "7",
  };
  for (const char* lingo : lists) {
    SCOPED_TRACE(lingo);
    auto& hsb = Make("hsb");
    Set(hsb, "[#hueShift: 30, #satShift: -10]");
    // Confirms the starting shift and also takes its pending change, before the list under test is
    // set.
    ASSERT_EQ(hsb.NeedsFrame(), 1);
    const host::CallFlags flags = Set(hsb, lingo);
    EXPECT_EQ(flags.stateChange, 0);
    ExpectFrame(hsb, Shifted(30, -10, 0));
    EXPECT_EQ(hsb.IsAtRest(), 1);
  }
}

TEST_F(HsbTimelineTest, UnknownModeLeavesARunningPassAlone) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#animMode: #range, #startBright: 0, #brightShift: 40, #numFrames: 4]");
  ExpectFrame(hsb, Shifted(0, 0, 10));
  // Had the list been taken, its single frame would have ended the pass at once with no brightness
  // shift. Instead the pass goes on to 20, 30 and 40.
  Set(hsb, "[#animMode: #bogus, #brightShift: 0, #numFrames: 1]");
  for (int frame = 2; frame <= 4; ++frame) ExpectFrame(hsb, Shifted(0, 0, 10 * frame));
}

// Unlike an unknown symbol, which voids the whole list, a value of another type is passed over and
// the rest of the list applies in the current mode.
TEST_F(HsbTimelineTest, AnimModeThatIsNotASymbolReadsAsAbsent) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#animMode: 3, #hueShift: 50]");  // the current mode, static
  EXPECT_EQ(hsb.IsAtRest(), 1);
  ExpectFrame(hsb, Shifted(50, 0, 0));
}

TEST_F(HsbTimelineTest, ExtremeValuesStayDefined) {
  auto& hsb = Make("hsb");
  Set(hsb, "[#hueShift: -2147483648, #satShift: 2147483647, #brightShift: -2147483648]");
  // Smaller numbers that draw the same: saturation and brightness clamp after the addition, so 255
  // and -255 already reach the limits, and -128 is what the lowest hue leaves after whole turns.
  ExpectFrame(hsb, Shifted(-128, 255, -255));
  // -2^31 frames turn backwards over 2^31 - 1 frames: -360 / (2^31 - 1) a frame truncates to 0.
  // Saturation and brightness head from 0 for the values reached, 2^31 - 1 and -2^31: one
  // unit a frame each (the float quotients round to 1.0 and -1.0).
  Set(hsb, "[#animMode: #infinite, #numFrames: -2147483648, #startHue: 0, #startSat: 0, #startBright: 0]");
  for (int k = 1; k <= 3; ++k) ExpectFrame(hsb, Shifted(0, k, -k));
  // A pass across the whole 32-bit range: the distance wraps to -1, far below a unit a frame.
  Set(hsb,
      "[#animMode: #range, #numFrames: -2147483648, #startHue: -2147483648, #hueShift: 2147483647, "
      "#easeIn: 2147483647, #easeOut: -2147483648]");
  // The pass stays on its start, the lowest 32-bit value, which is again drawn as -128.
  for (int k = 0; k < 3; ++k) ExpectFrame(hsb, Shifted(-128, 0, 0));
}

}  // namespace
}  // namespace tessera::testing
