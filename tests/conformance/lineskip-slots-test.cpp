// Line Skip's own slots through the binary interface: its names (which differ from its
// registry strings), table, registry entry, the frame-state matrix and how SetParams reads.
#include <gtest/gtest.h>

#include <string>

#include "host/registry.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

using LineSkipSlotsTest = ModuleTest;

TEST_F(LineSkipSlotsTest, NamesTableAndRegistryEntry) {
  auto& lineskip = Make("lineskip");
  EXPECT_EQ(lineskip.Symbol(), "lineskip");
  EXPECT_EQ(lineskip.DisplayName(), "LineSkip");
  EXPECT_EQ(lineskip.SetName(), "Tessera Set 1");
  EXPECT_EQ(lineskip.ChangesAlpha(), 1);
  bool present = false;
  EXPECT_EQ(lineskip.HelpText(&present).rfind("Line Skip (symbol #lineskip)", 0), 0u);
  EXPECT_TRUE(present);
  EXPECT_EQ(lineskip.Call("Anything", {}).error, kErrNoSuchFunction);

  ParamEntry* table = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(lineskip.Ops().GetParamTable(lineskip.Interface(), &table, &count, host.Services()), kOk);
  const char* names[] = {"animMode", "interpolation", "numFrames", "linesToSkip", "linesToDraw", "startSkip",
                         "startDraw", "endSkip",       "endDraw",   "offset",      "startOffset", "endOffset"};
  const std::int32_t ids[] = {100, 101, 102, 603, 604, 605, 606, 607, 608, 609, 610, 611};
  ASSERT_EQ(count, static_cast<std::int32_t>(std::size(names)));
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(host.Values().NameOf(table[i].symbol), names[i]);
    EXPECT_EQ(table[i].id, ids[i]);
    EXPECT_EQ(table[i].type, i == 0 ? kValueSymbol : kValueInteger);
  }

  host::Registry registry;
  ASSERT_EQ(host.Register(registry), kOk);
  const host::RegistryEntry* entry = nullptr;
  for (const auto& e : registry.Entries())
    if (SameGuid(e->classId, kLineSkipEffectClassId)) entry = e.get();
  ASSERT_NE(entry, nullptr);
  struct Key {
    const char* key;
    std::int32_t type;
    const char* text;
    std::int32_t integer;
  };
  const Key keys[] = {{"symbolString", kRegistryString, "lineSkip", 0},
                      {"displayNameString", kRegistryString, "Line Skip", 0},
                      {"Interface Movie", kRegistryString, "Tessera Set 1", 0},
                      {"safeForShockwave", kRegistryBoolean, "", 1},
                      {"Changes Alpha", kRegistryInteger, "", 1}};
  ASSERT_EQ(entry->values.size(), std::size(keys));
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(entry->values[i].key, keys[i].key);
    EXPECT_EQ(entry->values[i].type, keys[i].type) << keys[i].key;
    EXPECT_EQ(entry->values[i].text, keys[i].text) << keys[i].key;
    EXPECT_EQ(entry->values[i].integer, keys[i].integer) << keys[i].key;
  }
  EXPECT_NE(host.FindEffect("lineSkip"), nullptr);
}

TEST_F(LineSkipSlotsTest, FrameStateMatrix) {
  auto& lineskip = Make("lineskip");
  EXPECT_EQ(lineskip.NeedsFrame(), 0);
  EXPECT_EQ(lineskip.NeedsFrame(2), 0) << "the clip argument is not consulted";
  EXPECT_EQ(lineskip.IsAtRest(), 1);

  host::CallFlags flags = lineskip.SetParams(Lingo("[#linesToSkip: 1]"));
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 0);
  EXPECT_EQ(lineskip.NeedsFrame(), 1);
  EXPECT_EQ(lineskip.NeedsFrame(), 0);

  flags = lineskip.SetParams(Lingo("[#animMode: #pendulum, #numFrames: 3, #offset: 6]"));
  EXPECT_EQ(flags.stateChange, 1);
  EXPECT_EQ(lineskip.NeedsFrame(), 1);
  EXPECT_EQ(lineskip.IsAtRest(), 0);
  EXPECT_EQ(lineskip.SetParams(Lingo("[#offset: 3]")).stateChange, 0) << "a running pass takes a new end";

  EXPECT_EQ(lineskip.Stop().redraw, 1);
  EXPECT_EQ(lineskip.IsAtRest(), 1);
  EXPECT_EQ(lineskip.Resume().redraw, 1);
  EXPECT_EQ(lineskip.SetParams(Lingo("[#animMode: #static]")).stateChange, 1);
  EXPECT_EQ(lineskip.Resume().redraw, 0) << "static: the redraw flag is left alone";

  flags = lineskip.Reset();
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(flags.stateChange, 1) << "Reset writes its second flag";
  EXPECT_EQ(lineskip.IsAtRest(), 1);
  EXPECT_EQ(lineskip.NeedsFrame(), 0);
}

TEST_F(LineSkipSlotsTest, PropertiesAndTheirEndNames) {
  auto& lineskip = Make("lineskip");
  RenderSetup s(host, 1, 10, reference::k32, reference::k32);
  for (int y = 0; y < 10; ++y) s.colour.At(0, y)[0] = 50, s.alpha.At(0, y)[0] = 255;
  const auto rows = [&] {
    for (int y = 0; y < 10; ++y) s.destination.At(0, y)[0] = 0;
    s.update = s.destination.View().bounds;
    EXPECT_EQ(s.Render(lineskip), kOk);
    std::string out;
    for (int y = 0; y < 10; ++y) out += s.destination.At(0, y)[0] == 50 ? 'd' : '.';
    return out;
  };
  EXPECT_EQ(lineskip.SetParams(Lingo("[#interpolation: 1, #other: 4]")).redraw, 1);
  EXPECT_EQ(lineskip.NeedsFrame(), 0) << "no value of the effect was given";
  ASSERT_EQ(lineskip.SetParams(Lingo("[#endSkip: 2, #endDraw: 2, #endOffset: 1]")).error, kOk);
  EXPECT_EQ(rows(), ".dd..dd..d");
  ASSERT_EQ(lineskip.SetParams(Lingo("[#linesToSkip: 1, #endSkip: 3, #offset: 0, #endOffset: 5]")).error, kOk);
  EXPECT_EQ(rows(), ".dd.dd.dd.") << "the plain names win";
  // numFrames -2 runs two frames; 0 one.
  ASSERT_EQ(lineskip.SetParams(Lingo("[#animMode: #range, #numFrames: -2, #linesToDraw: 4]")).error, kOk);
  EXPECT_EQ(rows(), ".ddd.ddd.d");
  EXPECT_EQ(rows(), ".dddd.dddd");
  EXPECT_EQ(lineskip.NeedsFrame(), 0);
  ASSERT_EQ(lineskip.SetParams(Lingo("[#animMode: #range, #numFrames: 0, #startSkip: 0, #linesToSkip: 9]")).error,
            kOk);
  EXPECT_EQ(rows(), ".........d");
  EXPECT_EQ(lineskip.NeedsFrame(), 0);
}

}  // namespace
}  // namespace tessera::testing
