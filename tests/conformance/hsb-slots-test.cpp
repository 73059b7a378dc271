// HSB's class row, registry entry, descriptive slots, parameter table and the slots it
// answers without doing anything, through the entry points.
#include <gtest/gtest.h>

#include <string>

#include "host/registry.h"
#include "interface/identifiers.h"
#include "tests/support/module-fixture.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

using HsbSlotsTest = ModuleTest;

// The two pointers start null and the size at 0, so the checks show that the call filled in all
// three.
TEST_F(HsbSlotsTest, ClassFormReportsTheInstanceSize) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ASSERT_EQ(host.Module().getClassForm(&kHSBEffectClassId, &size, &create, &destroy), kOk);
  EXPECT_NE(create, nullptr);
  EXPECT_NE(destroy, nullptr);
#if defined(_WIN32)
  // On Windows the size is pinned to an exact value. Elsewhere the layout may differ, so the
  // instance need only be larger than its common header.
  EXPECT_EQ(size, 144u);
#else
  EXPECT_GT(size, sizeof(InstanceHeader));
#endif
}

// Finds the entry by class id, so its position among the other registered entries does not matter.
// The order of its values does, because they are compared by index.
TEST_F(HsbSlotsTest, RegistryEntryHoldsExactlyItsFourKeys) {
  host::Registry registry;
  ASSERT_EQ(host.Register(registry), kOk);
  const host::RegistryEntry* entry = nullptr;
  for (const auto& e : registry.Entries())
    if (SameGuid(e->classId, kHSBEffectClassId)) entry = e.get();
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(SameGuid(entry->interfaceId, kEffectInterfaceId));
  // One expected value with both its text and its integer. The side a type does not use is checked
  // as well: strings hold integer 0, and the boolean holds an empty text.
  struct Key {
    const char* key;
    std::int32_t type, size;
    const char* text;
    std::int32_t integer;
  };
  const Key keys[] = {
      {"symbolString", kRegistryString, 0, "hsb", 0},
      {"displayNameString", kRegistryString, 0, "HSB", 0},
      {"Interface Movie", kRegistryString, 0, "Tessera Set 1", 0},
      {"safeForShockwave", kRegistryBoolean, 1, "", 1},
  };
  // Fatal on a different count, since the loop indexes the entry's values by the length of this
  // table.
  ASSERT_EQ(entry->values.size(), std::size(keys));
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    SCOPED_TRACE(keys[i].key);
    EXPECT_EQ(entry->values[i].key, keys[i].key);
    EXPECT_EQ(entry->values[i].type, keys[i].type);
    EXPECT_EQ(entry->values[i].size, keys[i].size);
    EXPECT_EQ(entry->values[i].text, keys[i].text);
    EXPECT_EQ(entry->values[i].integer, keys[i].integer);
  }
}

TEST_F(HsbSlotsTest, DescriptiveSlots) {
  auto& hsb = Make("hsb");
  EXPECT_EQ(hsb.Symbol(), "hsb");
  EXPECT_EQ(hsb.DisplayName(), "HSB");
  EXPECT_EQ(hsb.SetName(), "Tessera Set 1");
  EXPECT_EQ(hsb.ChangesAlpha(), 0);
  // Both start at 0, so the expected 1s can only come from the call.
  std::int32_t a = 0, b = 0;
  EXPECT_EQ(hsb.Ops().GetCapabilities(hsb.Interface(), &a, &b, 0), kOk);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(hsb.Ops().Reserved(hsb.Interface(), 0, 0), kOk);

  bool present = false;
  const std::string help = hsb.HelpText(&present);
  ASSERT_TRUE(present);
  EXPECT_NE(help.find("HSB"), std::string::npos);
  EXPECT_NE(help.find("#hsb"), std::string::npos);
  for (const char* property : {"#forceHue", "#hueShift", "#endBright", "#easeOut", "#infinite"})
    EXPECT_NE(help.find(property), std::string::npos) << property;
  EXPECT_EQ(help.find('\n'), std::string::npos);  // lines end in carriage returns
  EXPECT_NE(help.find('\r'), std::string::npos);
}

// The rows are compared by position, so reordering the effect's table fails here even when names,
// ids and types all stay the same.
TEST_F(HsbSlotsTest, ParameterTableListsTheTwentyThreeRows) {
  struct Row {
    const char* name;
    std::int32_t id, type;
  };
  const Row rows[] = {
      {"animMode", 100, 2},     {"interpolation", 101, 1}, {"numFrames", 102, 1},   {"hueShift", 803, 1},
      {"satShift", 804, 1},     {"brightShift", 805, 1},   {"startHue", 806, 1},    {"startSat", 807, 1},
      {"startBright", 808, 1},  {"endHue", 809, 1},        {"endSat", 810, 1},      {"endBright", 811, 1},
      {"colorShift", 812, 10},  {"startShift", 813, 10},   {"endShift", 814, 10},   {"hue", 815, 1},
      {"saturation", 816, 1},   {"brightness", 817, 1},    {"easeIn", 818, 1},      {"easeOut", 819, 1},
      {"forceHue", 820, 1},     {"forceSat", 821, 1},      {"forceBright", 822, 1},
  };
  auto& hsb = Make("hsb");
  ParamEntry* table = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(hsb.Ops().GetParamTable(hsb.Interface(), &table, &count, host.Services()), kOk);
  // Fatal, because the loop runs to the effect's count while indexing the expected rows.
  ASSERT_EQ(count, static_cast<std::int32_t>(std::size(rows)));
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].name);
    // The table holds symbols interned by the host, so the name has to be looked up there before
    // it can be compared.
    EXPECT_EQ(host.Values().NameOf(table[i].symbol), rows[i].name);
    EXPECT_EQ(table[i].id, rows[i].id);
    EXPECT_EQ(table[i].type, rows[i].type);
  }
  // Built once and kept by the instance.
  ParamEntry* again = nullptr;
  std::int32_t againCount = 0;
  ASSERT_EQ(hsb.Ops().GetParamTable(hsb.Interface(), &again, &againCount, host.Services()), kOk);
  EXPECT_EQ(again, table);
  EXPECT_EQ(againCount, count);
}

TEST_F(HsbSlotsTest, TableWithoutMemoryIsReportedByBothSlots) {
  auto& hsb = Make("hsb");
  // Set after Make, so that the failure hits the building of the table and not the creation of the
  // instance.
  host.ServicesAllocator().FailAllocation(1);
  // A non-null pointer that must not be followed, and below it a count that is not 0. They show
  // that the failing call clears both instead of leaving what the caller passed.
  ParamEntry* table = reinterpret_cast<ParamEntry*>(1);
  std::int32_t count = 5;
  EXPECT_EQ(hsb.Ops().GetParamTable(hsb.Interface(), &table, &count, host.Services()), kErrOutOfMemory);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(count, 0);
  // The failed attempt left no table behind, so SetParams has to build one and needs a failure of
  // its own. It reports the same error, yet still asks for a redraw.
  host.ServicesAllocator().FailAllocation(1);
  const host::CallFlags flags = hsb.SetParams(Lingo("[#hueShift: 90]"));
  EXPECT_EQ(flags.error, kErrOutOfMemory);
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(hsb.NeedsFrame(), 0);  // nothing was applied
}

// GetAngle is a function of other effects. Here it must be answered as unknown, with both flags
// left at 0.
TEST_F(HsbSlotsTest, SlotsWithoutAFeatureAnswerWithoutDoingAnything) {
  auto& hsb = Make("hsb");
  const host::FunctionResult call = hsb.Call("GetAngle", {});
  EXPECT_EQ(call.error, kErrNoSuchFunction);
  EXPECT_EQ(call.redraw, 0);
  EXPECT_EQ(call.stateChange, 0);

  RenderSetup s(host, 3, 3, host::ImageFormat{32, 4, 0}, host::ImageFormat{32, 4, 0});
  // Gives the slots something to find: every pixel is partly opaque and has full red, which is
  // byte 2 of a pixel.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) s.alpha.At(x, y)[0] = 200, s.colour.At(x, y)[2] = 255;
  // A value no coverage would have. It is still there after the call, so HitTest answers success
  // without writing its result.
  std::int32_t coverage = -7;
  EXPECT_EQ(hsb.Ops().HitTest(hsb.Interface(), &s.alpha.View(), 1, 1, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, -7);

  // The planes hold colour and alpha apart, three bytes and one byte a pixel. Both must be all
  // zero after a render that reports success.
  host::Image colourPlane(3, 3, host::ImageFormat{32, 3, 0});
  host::Image alphaPlane(3, 3, host::ImageFormat{8, 1, 0});
  EXPECT_EQ(s.RenderPlanes(hsb, colourPlane, alphaPlane), kOk);
  for (std::uint8_t byte : colourPlane.Pixels()) EXPECT_EQ(byte, 0);
  for (std::uint8_t byte : alphaPlane.Pixels()) EXPECT_EQ(byte, 0);
  EXPECT_TRUE(colourPlane.Untouched());
}

}  // namespace
}  // namespace tessera::testing
