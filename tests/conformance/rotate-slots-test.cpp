// Rotate's class row, registry entry, descriptive slots and frame-state matrix through the
// entry points.
#include <gtest/gtest.h>

#include <string>

#include "interface/identifiers.h"
#include "tests/conformance/swirl-magnify-slots.h"
#include "tests/support/module-fixture.h"

namespace tessera::testing {
namespace {

using RotateSlotsTest = ModuleTest;

// The class row is read before an instance exists, so it covers what a host learns from the class
// id alone: getClassForm fills the size and both function pointers through its out parameters.
TEST_F(RotateSlotsTest, ClassRowNamesTableAndRegistryEntry) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ASSERT_EQ(host.Module().getClassForm(&kRotateEffectClassId, &size, &create, &destroy), kOk);
#if defined(_WIN32)
  EXPECT_EQ(size, 2216u);
#else
  // Two tables of 256 four-byte entries take 2048 bytes, and the comparison is strict because the
  // instance holds other state as well. The exact figure is expected on Windows, while other
  // platforms may lay the object out differently.
  EXPECT_GT(size, 2u * 256u * 4u) << "the instance holds its two tables";
#endif
  ExpectRegistryEntry(host, kRotateEffectClassId,
                      {{"symbolString", kRegistryString, 0, "rotate", 0},
                       {"displayNameString", kRegistryString, 0, "Rotate", 0},
                       {"Interface Movie", kRegistryString, 0, "Tessera Set 1", 0},
                       {"Architecture Version", kRegistryInteger, 0, "", 1},
                       {"My Version", kRegistryInteger, 0, "", 1},
                       {"safeForShockwave", kRegistryBoolean, 1, "", 1},
                       {"Changes Alpha", kRegistryInteger, 0, "", 1},
                       {"wM", kRegistryInteger, 0, "", 0},
                       {"hM", kRegistryInteger, 0, "", 0},
                       {"hyM", kRegistryInteger, 0, "", 1}});

  // The live instance has to repeat the strings of the registry rows above, so a change to symbol,
  // display name or set name belongs in both places.
  auto& rotate = Make("rotate");
  EXPECT_EQ(rotate.Symbol(), "rotate");
  EXPECT_EQ(rotate.DisplayName(), "Rotate");
  EXPECT_EQ(rotate.SetName(), "Tessera Set 1");
  EXPECT_EQ(rotate.ChangesAlpha(), 1);
  bool present = false;
  const std::string help = rotate.HelpText(&present);
  EXPECT_TRUE(present);
  // rfind with position 0 can match at the very start alone, which makes this a prefix test: 0
  // when the text opens with the title, npos otherwise.
  EXPECT_EQ(help.rfind("Rotate (symbol #rotate)", 0), 0u);
  for (const char* name : {"#framesPerRevolution", "#relativeToPoint", "#offsetAngleRad", "InterpolateNow",
                           "SetInterpolation", "RelToPoint", "UseRadians", "Flip", "GetAngle", "GetVector",
                           "GetRotatedRect", "IsPointInRotatedRect"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
  // The ids fall in two runs, 100 to 102 and then 303 to 319 without a gap, so a property inserted
  // in the middle would shift the ids after it.
  ExpectParamTable(host, rotate,
                   {{"animMode", 100, kValueSymbol},          {"interpolation", 101, kValueInteger},
                    {"numFrames", 102, kValueInteger},        {"framesPerRevolution", 303, kValueInteger},
                    {"degrees", 304, kValueInteger},          {"startDegrees", 305, kValueInteger},
                    {"endDegrees", 306, kValueInteger},       {"radians", 307, kValueFloat},
                    {"startRadians", 308, kValueFloat},       {"endRadians", 309, kValueFloat},
                    {"flip", 310, kValueInteger},             {"relativeTo", 311, kValuePoint},
                    {"relativeToX", 312, kValueInteger},      {"relativeToY", 313, kValueInteger},
                    {"offsetAngle", 314, kValueInteger},      {"offsetAngleRad", 315, kValueFloat},
                    {"easeIn", 316, kValueInteger},           {"easeOut", 317, kValueInteger},
                    {"deltaDegrees", 318, kValueInteger},     {"deltaRadians", 319, kValueInteger}});
}

// One instance goes through the whole sequence, so each expectation depends on the calls before
// it. Even NeedsFrame changes state, because it uses up a pending static change.
TEST_F(RotateSlotsTest, FrameStateMatrix) {
  auto& rotate = Make("rotate");
  EXPECT_EQ(rotate.NeedsFrame(), 0);
  EXPECT_EQ(rotate.NeedsFrame(2), 1) << "the clip argument 2 asks for every frame";
  EXPECT_EQ(rotate.IsAtRest(), 1);
  EXPECT_EQ(rotate.IsAtRest(2), 0);

  host::CallFlags flags = rotate.SetParams(Lingo("[#interpolation: 2, #flip: 1]"));
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(rotate.NeedsFrame(), 0) << "no timeline property, no static change";

  flags = rotate.SetParams(Lingo("[#animMode: #infinite, #framesPerRevolution: 9]"));
  EXPECT_EQ(flags.stateChange, 1);
  EXPECT_EQ(rotate.NeedsFrame(), 1);
  EXPECT_EQ(rotate.IsAtRest(), 0);
  // Swapping one moving mode for another leaves the effect running, and stateChange reports the
  // step between rest and motion, not a change of mode.
  EXPECT_EQ(rotate.SetParams(Lingo("[#animMode: #range, #numFrames: 3]")).stateChange, 0) << "already running";
  EXPECT_EQ(rotate.Stop().redraw, 1);
  EXPECT_EQ(rotate.IsAtRest(), 1);
  EXPECT_EQ(rotate.NeedsFrame(), 0);
  EXPECT_EQ(rotate.Resume().redraw, 1);
  // The resumed pass has to survive the unknown mode: the next line can report a state change only
  // if something is still running to be ended.
  EXPECT_EQ(rotate.SetParams(Lingo("[#animMode: #bogus, #degrees: 5]")).stateChange, 0) << "an unknown mode";
  EXPECT_EQ(rotate.SetParams(Lingo("[#animMode: #static]")).stateChange, 1) << "a static change ends the pass";
  // The first call reports the static change and clears it, so the second answers 0 although the
  // mode is the same.
  EXPECT_EQ(rotate.NeedsFrame(), 1);
  EXPECT_EQ(rotate.NeedsFrame(), 0);
  EXPECT_EQ(rotate.Stop().redraw, 0);
  EXPECT_EQ(rotate.Resume().redraw, 1);
  EXPECT_EQ(rotate.IsAtRest(), 0) << "Resume clears done whatever the mode";
  EXPECT_EQ(rotate.SetParams(Lingo("[#animMode: #relativeToPoint, #relativeTo: point(0, 0)]")).stateChange, 0)
      << "from static";
  // Reset is called while Resume has left the effect not at rest, so the two checks at the end
  // show that it restores rest by itself.
  flags = rotate.Reset();
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 0) << "Rotate writes no second flag";
  EXPECT_EQ(rotate.IsAtRest(), 1);
  EXPECT_EQ(rotate.NeedsFrame(), 0);
}

}  // namespace
}  // namespace tessera::testing
