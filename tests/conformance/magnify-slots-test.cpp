// Magnify's class row, registry entry, descriptive slots, frame-state matrix and custom
// functions through the entry points.
#include <gtest/gtest.h>

#include <string>

#include "interface/identifiers.h"
#include "tests/conformance/swirl-magnify-slots.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

using MagnifySlotsTest = ModuleTest;

// Checks what Magnify reports about itself and how its calls answer, without comparing any drawn
// lens. Registration, names and the parameter table are matched against literal lists. The
// frame-state test walks one instance through a fixed sequence in which each expectation depends
// on the calls before it, so its lines cannot be reordered. The custom functions are checked for
// both their error code and the flag they raise.
TEST_F(MagnifySlotsTest, ClassRowNamesTableAndRegistryEntry) {
  ExpectClassForm(host, kMagnifyEffectClassId, 128);
  ExpectRegistryEntry(host, kMagnifyEffectClassId,
                      {{"symbolString", kRegistryString, 0, "magnify", 0},
                       {"displayNameString", kRegistryString, 0, "Magnify", 0},
                       {"Interface Movie", kRegistryString, 0, "Tessera Set 1", 0},
                       {"Architecture Version", kRegistryInteger, 0, "", 1},
                       {"My Version", kRegistryInteger, 0, "", 1},
                       {"safeForShockwave", kRegistryBoolean, 1, "", 1}});

  auto& magnify = Make("magnify");
  ExpectNames(magnify, "magnify", "Magnify", 0);
  // The numbers have gaps, so they are spelled out instead of counted up. The point appears both
  // as one point value and as two separate integers.
  ExpectParamTable(host, magnify,
                   {{"animMode", 100, kValueSymbol},      {"interpolation", 101, kValueInteger},
                    {"numFrames", 102, kValueInteger},    {"percentage", 203, kValueInteger},
                    {"startPercentage", 204, kValueInteger}, {"endPercentage", 205, kValueInteger},
                    {"magPoint", 206, kValuePoint},       {"magPointX", 207, kValueInteger},
                    {"magPointY", 208, kValueInteger},    {"easeIn", 218, kValueInteger},
                    {"easeOut", 219, kValueInteger}});
}

TEST_F(MagnifySlotsTest, HitTestAndPlaneRenderDoNothing) {
  auto& magnify = Make("magnify");
  RenderSetup s(host, 4, 4, reference::k32, reference::k32);
  // The starting value is arbitrary; finding it again after the call shows that the hit test
  // succeeds without writing a coverage.
  std::int32_t coverage = 77;
  EXPECT_EQ(magnify.Ops().HitTest(magnify.Interface(), &s.alpha.View(), 1, 1, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 77);
  host::Image colourPlane(4, 4, host::ImageFormat{32, 3, 0});
  host::Image alphaPlane(4, 4, host::ImageFormat{8, 1, 0});
  // Opaque alpha and a colour byte other than zero make sure that a plane render which did copy
  // something would leave non-zero bytes behind.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) s.alpha.At(x, y)[0] = 255, s.colour.At(x, y)[1] = 9;
  EXPECT_EQ(s.RenderPlanes(magnify, colourPlane, alphaPlane), kOk);
  for (std::uint8_t b : colourPlane.Pixels()) EXPECT_EQ(b, 0);
  for (std::uint8_t b : alphaPlane.Pixels()) EXPECT_EQ(b, 0);
}

TEST_F(MagnifySlotsTest, FrameStateMatrix) {
  auto& magnify = Make("magnify");
  EXPECT_EQ(magnify.NeedsFrame(), 0);
  EXPECT_EQ(magnify.NeedsFrame(2), 1) << "the clip argument 2 asks for every frame";
  EXPECT_EQ(magnify.IsAtRest(), 1);
  // The clip argument 2 overrides rest just as it overrides NeedsFrame, and the same holds after
  // Stop further down.
  EXPECT_EQ(magnify.IsAtRest(2), 0);

  host::CallFlags flags = magnify.SetParams(Lingo("[#percentage: 200]"));
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 0);
  // Asking uses the request up: the first call answers 1 and the second 0, with no render in
  // between.
  EXPECT_EQ(magnify.NeedsFrame(), 1) << "a static change asks for one frame";
  EXPECT_EQ(magnify.NeedsFrame(), 0);

  flags = magnify.SetParams(Lingo("[#interpolation: 2]"));
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(magnify.NeedsFrame(), 0) << "#interpolation alone leaves the timeline";

  // The state change is raised because the instance goes from rest to running, unlike the static
  // change above.
  flags = magnify.SetParams(Lingo("[#animMode: #pendulum, #numFrames: 4, #percentage: 50]"));
  EXPECT_EQ(flags.stateChange, 1);
  EXPECT_EQ(magnify.NeedsFrame(), 1);
  EXPECT_EQ(magnify.IsAtRest(), 0);
  // Stopping a running animation asks for a redraw and puts it at rest; compare the static case
  // below, where Stop raises nothing.
  EXPECT_EQ(magnify.Stop().redraw, 1);
  EXPECT_EQ(magnify.IsAtRest(), 1);
  EXPECT_EQ(magnify.IsAtRest(2), 0);
  EXPECT_EQ(magnify.Resume().redraw, 1);
  EXPECT_EQ(magnify.SetParams(Lingo("[#animMode: #bogus]")).stateChange, 0) << "an unknown mode changes nothing";
  // The pendulum resumed before the bad mode arrived, and it is still running afterwards.
  EXPECT_EQ(magnify.IsAtRest(), 0);

  flags = magnify.SetParams(Lingo("[#animMode: #static]"));
  EXPECT_EQ(flags.stateChange, 1) << "a static change ends the animation";
  EXPECT_EQ(magnify.Stop().redraw, 0) << "static: Stop leaves the flag alone";
  EXPECT_EQ(magnify.Resume().redraw, 1) << "Resume always asks for a redraw";

  flags = magnify.Reset();
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 0) << "Magnify's Reset leaves its second flag alone";
  EXPECT_EQ(magnify.IsAtRest(), 1);
}

TEST_F(MagnifySlotsTest, CustomFunctionsAndTheirErrors) {
  auto& magnify = Make("magnify");
  const auto I = [](int v) { return host::LingoValue::Integer(v); };
  // Argument checks differ by function. SetMagPoint wants exactly two numbers and its failures
  // expect 0 in the last column. SetInterpolation has its own count error, and its failures still
  // expect 1 there. InterpolateNow accepts surplus arguments. GetAngle is not one of Magnify's
  // functions and must be refused.
  ExpectCalls(magnify, {
                           {"SetMagPoint", {I(3), I(-4)}, kOk, 1},
                           {"SetMagPoint", {I(3)}, kErrArgumentCount, 0},
                           {"SetMagPoint", {I(3), I(4), I(5)}, kErrArgumentCount, 0},
                           {"SetMagPoint", {I(3), host::LingoValue::String("four")}, kErrBadArgument, 0},
                           {"InterpolateNow", {}, kOk, 1},
                           {"InterpolateNow", {I(1), I(2)}, kOk, 1},
                           {"SetInterpolation", {I(0)}, kOk, 1},
                           {"SetInterpolation", {I(0), I(1)}, kErrArgumentCountOne, 1},
                           {"SetInterpolation", {host::LingoValue::String("x")}, kErrBadArgument, 1},
                           {"GetAngle", {}, kErrNoSuchFunction, 0},
                       });
}

}  // namespace
}  // namespace tessera::testing
