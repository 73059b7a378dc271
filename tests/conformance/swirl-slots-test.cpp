// Swirl's class row, registry entry, descriptive slots, frame-state matrix and custom
// functions through the entry points.
#include <gtest/gtest.h>

#include <string>

#include "interface/identifiers.h"
#include "tests/conformance/swirl-magnify-slots.h"
#include "tests/support/module-fixture.h"

namespace tessera::testing {
namespace {

using SwirlSlotsTest = ModuleTest;

// Pins what the host reads before any frame is drawn. The class form and registry rows are checked
// on the host alone, and only the names and the parameter table need an instance.
TEST_F(SwirlSlotsTest, ClassRowNamesTableAndRegistryEntry) {
  ExpectClassForm(host, kSwirlEffectClassId, 2164);
  // In these rows a string entry carries its value in the fourth field and leaves the third 0,
  // while boolean and integer entries use the third and leave the text empty.
  ExpectRegistryEntry(host, kSwirlEffectClassId,
                      {{"symbolString", kRegistryString, 0, "swirl", 0},
                       {"displayNameString", kRegistryString, 0, "Swirl", 0},
                       {"Interface Movie", kRegistryString, 0, "Tessera Set 1", 0},
                       {"safeForShockwave", kRegistryBoolean, 1, "", 1},
                       {"Changes Alpha", kRegistryInteger, 0, "", 1}});

  auto& swirl = Make("swirl");
  ExpectNames(swirl, "swirl", "Swirl", 1);
  // deltaRadians is listed as an integer, unlike the other radian names, yet the timeline tests
  // pass it -1.0 and expect a turn of -40 steps, so the listed kind does not limit what SetParams
  // accepts.
  ExpectParamTable(host, swirl,
                   {{"animMode", 100, kValueSymbol},     {"interpolation", 101, kValueInteger},
                    {"numFrames", 102, kValueInteger},   {"degrees", 504, kValueInteger},
                    {"radians", 507, kValueFloat},       {"startDegrees", 505, kValueInteger},
                    {"startRadians", 508, kValueFloat},  {"endDegrees", 506, kValueInteger},
                    {"endRadians", 509, kValueFloat},    {"deltaDegrees", 518, kValueInteger},
                    {"deltaRadians", 519, kValueInteger}, {"easeIn", 516, kValueInteger},
                    {"easeOut", 517, kValueInteger}});
}

// One instance runs through all the states, so each expectation depends on the calls before it.
// NeedsFrame also uses up a pending request, so an extra call between two checks would change the
// next answer.
TEST_F(SwirlSlotsTest, FrameStateMatrix) {
  auto& swirl = Make("swirl");
  EXPECT_EQ(swirl.NeedsFrame(), 0);
  EXPECT_EQ(swirl.NeedsFrame(2), 1) << "the clip argument 2 asks for every frame";
  EXPECT_EQ(swirl.IsAtRest(), 1);
  EXPECT_EQ(swirl.IsAtRest(2), 0);

  host::CallFlags flags = swirl.SetParams(Lingo("[#degrees: 30]"));
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 0);
  EXPECT_EQ(swirl.NeedsFrame(), 1) << "a static change asks for one frame";
  EXPECT_EQ(swirl.NeedsFrame(), 0);
  EXPECT_EQ(swirl.SetParams(Lingo("[#interpolation: 0]")).redraw, 1);
  EXPECT_EQ(swirl.NeedsFrame(), 0) << "#interpolation alone leaves the timeline";

  // The instance was at rest, so starting a pass reports a state change as well as asking for
  // frames.
  flags = swirl.SetParams(Lingo("[#animMode: #range, #numFrames: 4, #degrees: 90]"));
  EXPECT_EQ(flags.stateChange, 1);
  EXPECT_EQ(swirl.NeedsFrame(), 1);
  EXPECT_EQ(swirl.IsAtRest(), 0);
  EXPECT_EQ(swirl.Stop().redraw, 1);
  EXPECT_EQ(swirl.IsAtRest(), 1);
  EXPECT_EQ(swirl.Resume().redraw, 1);
  EXPECT_EQ(swirl.IsAtRest(), 0);
  // The pass resumed above must still be running here, or the switch to static below would have no
  // animation to end.
  EXPECT_EQ(swirl.SetParams(Lingo("[#animMode: #bogus]")).stateChange, 0) << "an unknown mode changes nothing";

  EXPECT_EQ(swirl.SetParams(Lingo("[#animMode: #static]")).stateChange, 1) << "a static change ends the animation";
  EXPECT_EQ(swirl.IsAtRest(), 1) << "at rest even in static mode only because done is 1";
  EXPECT_EQ(swirl.Stop().redraw, 0);
  EXPECT_EQ(swirl.Resume().redraw, 0);
  EXPECT_EQ(swirl.IsAtRest(), 0) << "Resume clears done whatever the mode";

  flags = swirl.Reset();
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 1) << "Reset writes its second flag";
  // Resume left the instance not at rest, so this 1 comes from Reset itself.
  EXPECT_EQ(swirl.IsAtRest(), 1);
  EXPECT_EQ(swirl.NeedsFrame(), 0);
}

TEST_F(SwirlSlotsTest, CustomFunctionsAndTheirErrors) {
  auto& swirl = Make("swirl");
  const auto I = [](int v) { return host::LingoValue::Integer(v); };
  // The last number follows the function and not the outcome: both interpolation functions give 1
  // even when the call is rejected, the others 0.
  ExpectCalls(swirl, {
                         {"InterpolateNow", {}, kOk, 1},
                         {"InterpolateNow", {I(1), I(2), I(3)}, kOk, 1},
                         {"SetInterpolation", {I(2)}, kOk, 1},
                         {"SetInterpolation", {I(0), I(1)}, kErrArgumentCountOne, 1},
                         {"SetInterpolation", {}, kErrArgumentCountOne, 1},
                         {"SetInterpolation", {host::LingoValue::Symbol("two")}, kErrBadArgument, 1},
                         {"UseRadians", {I(0)}, kOk, 0},
                         {"UseRadians", {I(0), I(1)}, kErrArgumentCountOne, 0},
                         {"UseRadians", {host::LingoValue::String("yes")}, kErrBadArgument, 0},
                         {"SetMagPoint", {I(1), I(2)}, kErrNoSuchFunction, 0},
                     });
  // UseRadians(0) is the last accepted unit choice and the rejected calls after it must not alter
  // it, so the untouched angle comes back as the integer 0, in degrees.
  const host::FunctionResult angle = swirl.Call("GetAngle", {I(1), I(2)});
  EXPECT_EQ(angle.error, kOk) << "GetAngle takes any count";
  ASSERT_TRUE(angle.hasValue);
  EXPECT_EQ(angle.value, host::LingoValue::Integer(0));
}

}  // namespace
}  // namespace tessera::testing
