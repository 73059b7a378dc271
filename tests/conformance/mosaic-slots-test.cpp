// Mosaic's own slots through the binary interface: names, table, registry entry, the slots
// it does not use, the frame-state matrix and how SetParams reads its properties.
#include <gtest/gtest.h>

#include <string>

#include "host/registry.h"
#include "tests/support/module-fixture.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

using MosaicSlotsTest = ModuleTest;

// Checks what Mosaic reports about itself and how its state answers to calls, with few pixels
// involved. SetParams, Stop, Resume and Reset return flags for that one call, while NeedsFrame and
// IsAtRest are asked afterwards for the state left behind. The order of these questions matters,
// because NeedsFrame uses up a pending static change when it reports it. The names and the
// parameter table are read through the instance, and the registry values by registering the module
// into an empty registry.
const host::ImageFormat k32{32, 4, 0};

TEST_F(MosaicSlotsTest, NamesTableAndRegistryEntry) {
  auto& mosaic = Make("mosaic");
  EXPECT_EQ(mosaic.Symbol(), "mosaic");
  EXPECT_EQ(mosaic.DisplayName(), "Mosaic");
  EXPECT_EQ(mosaic.SetName(), "Tessera Set 1");
  EXPECT_EQ(mosaic.ChangesAlpha(), 0);
  bool present = false;
  // Searching backwards from position 0 can match just at the start, so this tests the beginning
  // of the help text and leaves the rest free.
  EXPECT_EQ(mosaic.HelpText(&present).rfind("Mosaic (symbol #mosaic)", 0), 0u);
  EXPECT_TRUE(present);

  ParamEntry* table = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(mosaic.Ops().GetParamTable(mosaic.Interface(), &table, &count, host.Services()), kOk);
  struct Row {
    const char* name;
    std::int32_t id, type;
  };
  const Row rows[] = {{"animMode", 100, kValueSymbol},      {"interpolation", 101, kValueInteger},
                      {"numFrames", 102, kValueInteger},    {"xResolution", 403, kValueInteger},
                      {"yResolution", 404, kValueInteger},  {"startXRes", 405, kValueInteger},
                      {"startYRes", 406, kValueInteger},    {"endXRes", 407, kValueInteger},
                      {"endYRes", 408, kValueInteger},      {"changeColorFlag", 409, kValueInteger}};
  // The count is asserted before the loop because the loop uses it to index rows.
  ASSERT_EQ(count, static_cast<std::int32_t>(std::size(rows)));
  for (int i = 0; i < count; ++i) {
    // The table holds symbols, not text, so the host's value store has to turn each one back into
    // its name.
    EXPECT_EQ(host.Values().NameOf(table[i].symbol), rows[i].name);
    EXPECT_EQ(table[i].id, rows[i].id);
    EXPECT_EQ(table[i].type, rows[i].type);
  }

  host::Registry registry;
  ASSERT_EQ(host.Register(registry), kOk);
  const host::RegistryEntry* entry = nullptr;
  // Registration writes entries for other classes too, so Mosaic's is picked out by its class id.
  for (const auto& e : registry.Entries())
    if (SameGuid(e->classId, kMosaicEffectClassId)) entry = e.get();
  ASSERT_NE(entry, nullptr);
  const char* keys[] = {"symbolString", "displayNameString", "Interface Movie", "Architecture Version",
                        "My Version", "safeForShockwave"};
  ASSERT_EQ(entry->values.size(), std::size(keys));
  for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(entry->values[i].key, keys[i]);
  EXPECT_EQ(entry->values[0].text, "mosaic");
  EXPECT_EQ(entry->values[1].text, "Mosaic");
  EXPECT_EQ(entry->values[3].integer, 1);
  EXPECT_EQ(entry->values[4].integer, 1);
  EXPECT_EQ(entry->values[5].type, kRegistryBoolean);
  EXPECT_EQ(entry->values[5].integer, 1);
}

TEST_F(MosaicSlotsTest, SlotsOfFeaturesItLacks) {
  auto& mosaic = Make("mosaic");
  RenderSetup s(host, 4, 4, k32, k32);
  // The value 77 is a marker: HitTest reports success without writing coverage, so the caller's
  // value is what remains.
  std::int32_t coverage = 77;
  EXPECT_EQ(mosaic.Ops().HitTest(mosaic.Interface(), &s.alpha.View(), 1, 1, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 77);

  host::Image colourPlane(4, 4, host::ImageFormat{32, 3, 0});
  host::Image alphaPlane(4, 4, host::ImageFormat{8, 1, 0});
  // Opaque alpha and a non-zero colour mean that any real drawing into the planes would leave
  // bytes other than 0.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) s.alpha.At(x, y)[0] = 255, s.colour.At(x, y)[1] = 9;
  EXPECT_EQ(s.RenderPlanes(mosaic, colourPlane, alphaPlane), kOk);
  for (std::uint8_t b : colourPlane.Pixels()) EXPECT_EQ(b, 0);
  for (std::uint8_t b : alphaPlane.Pixels()) EXPECT_EQ(b, 0);

  EXPECT_EQ(mosaic.Call("Anything", {}).error, kErrNoSuchFunction);
}

TEST_F(MosaicSlotsTest, FrameStateMatrix) {
  auto& mosaic = Make("mosaic");
  EXPECT_EQ(mosaic.NeedsFrame(), 0);
  EXPECT_EQ(mosaic.NeedsFrame(2), 1) << "the clip argument 2 always asks for a frame";
  EXPECT_EQ(mosaic.IsAtRest(), 1);

  // A new size without an animation asks for a redraw, but the effect was at rest and stays so,
  // hence no state change.
  host::CallFlags flags = mosaic.SetParams(Lingo("[#xResolution: 3]"));
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 0);
  EXPECT_EQ(mosaic.NeedsFrame(), 1) << "a static change is reported once";
  EXPECT_EQ(mosaic.NeedsFrame(), 0);

  // Starting an animation is a state change, and from here NeedsFrame answers 1 because the effect
  // is running, not because of a single pending change.
  flags = mosaic.SetParams(Lingo("[#animMode: #range, #numFrames: 4, #xResolution: 8]"));
  EXPECT_EQ(flags.stateChange, 1);
  EXPECT_EQ(mosaic.NeedsFrame(), 1);
  EXPECT_EQ(mosaic.IsAtRest(), 0);

  // Stop puts the animation at rest without ending it, which is why Resume can set it going again
  // with no new parameters.
  flags = mosaic.Stop();
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(mosaic.IsAtRest(), 1);
  EXPECT_EQ(mosaic.NeedsFrame(), 0);
  flags = mosaic.Resume();
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(mosaic.IsAtRest(), 0);

  flags = mosaic.SetParams(Lingo("[#animMode: #static]"));
  EXPECT_EQ(flags.stateChange, 1) << "a static change ends the animation";
  // There is no animation left to stop, so the call asks for no redraw, unlike the Stop above.
  EXPECT_EQ(mosaic.Stop().redraw, 0) << "static: the redraw flag is left alone";

  flags = mosaic.Reset();
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 1) << "Reset writes its second flag";
  // NeedsFrame was not asked after the switch to #static, and after Reset it has nothing to
  // report.
  EXPECT_EQ(mosaic.NeedsFrame(), 0);
  EXPECT_EQ(mosaic.IsAtRest(), 1);
}

TEST_F(MosaicSlotsTest, ChangeColorFlagAloneChangesNothingElse) {
  auto& mosaic = Make("mosaic");
  const host::CallFlags flags = mosaic.SetParams(Lingo("[#changeColorFlag: 5]"));
  EXPECT_EQ(flags.error, kOk);
  // The redraw flag belongs to the call and is set even though no frame is pending, so the two
  // answers can differ.
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 0);
  EXPECT_EQ(mosaic.NeedsFrame(), 0) << "no static change was made";
  EXPECT_EQ(mosaic.IsAtRest(), 1);
  // The symbol is checked against the known modes, and one that matches none leaves the effect
  // static and at rest.
  EXPECT_EQ(mosaic.SetParams(Lingo("[#animMode: #bogus]")).stateChange, 0) << "an unknown mode changes nothing";
  EXPECT_EQ(mosaic.NeedsFrame(), 0);
}

TEST_F(MosaicSlotsTest, ParameterTableFailureIsReported) {
  auto& mosaic = Make("mosaic");
  // The parameter table comes from the services' allocator, not from the platform allocator that
  // supplies the sample row.
  host.ServicesAllocator().FailAllocation(1);
  const host::CallFlags flags = mosaic.SetParams(Lingo("[#xResolution: 4]"));
  EXPECT_EQ(flags.error, kErrOutOfMemory);
  // The redraw flag is set even when the call fails, so it does not show that the parameters were
  // taken.
  EXPECT_EQ(flags.redraw, 1);
  // The failure leaves nothing behind: the same call succeeds once memory is available.
  EXPECT_EQ(mosaic.SetParams(Lingo("[#xResolution: 4]")).error, kOk);
}

}  // namespace
}  // namespace tessera::testing
