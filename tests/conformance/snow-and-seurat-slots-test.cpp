// Snow's and Seurat's class rows, registry entries, descriptive slots, parameter tables,
// frame-state answers, creation and update failures, through the entry points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/registry.h"
#include "interface/identifiers.h"
#include "tests/support/module-fixture.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

// One expected row of the parameter table. An empty row has id 0 and type 0 and is checked for
// symbol 0 instead of a name.
struct Row {
  const char* name;  // none: an empty row
  std::int32_t id, type;
};
// One expected registry value. Both text and integer are compared whatever the type is, so the
// field that a type does not use must be filled in as well.
struct Key {
  const char* key;
  std::int32_t type, size;
  const char* text;
  std::int32_t integer;
};

// All that the parameterised tests expect of one effect. The registry and params lists are
// compared by position, so their order counts, while helpMentions are substrings that may stand
// anywhere in the help text.
struct TextureEffect {
  const char* symbol;
  const char* displayName;
  const Guid* classId;
  std::uint32_t win32Size;
  std::int32_t changesAlpha;
  std::vector<Key> registry;
  std::vector<Row> params;
  std::vector<const char*> helpMentions;
};

const TextureEffect kSnow = {
    "snow", "Snow", &kSnowEffectClassId, 2156, 0,
    {{"symbolString", kRegistryString, 0, "snow", 0},
     {"displayNameString", kRegistryString, 0, "Snow", 0},
     {"Interface Movie", kRegistryString, 0, "Tessera Set 1", 0},
     {"safeForShockwave", kRegistryBoolean, 1, "", 1}},
    {{"animMode", 100, 2}, {nullptr, 0, 0}, {nullptr, 0, 0}, {"speed", 700, 1}, {"intensity", 701, 1},
     {"strength", 702, 1}, {"chroma", 703, 1}},
    {"#snow", "#speed", "#intensity", "#strength", "#chroma", "0 to 6"}};

// That Seurat changes alpha shows in two places which must agree: changesAlpha is 1 here, and the
// registry list has a fifth key. Snow has 0 and no such key.
const TextureEffect kSeurat = {
    "seurat", "Seurat", &kSeuratEffectClassId, 2148, 1,
    {{"symbolString", kRegistryString, 0, "seurat", 0},
     {"displayNameString", kRegistryString, 0, "Seurat", 0},
     {"Interface Movie", kRegistryString, 0, "Tessera Set 1", 0},
     {"safeForShockwave", kRegistryBoolean, 1, "", 1},
     {"Changes Alpha", kRegistryInteger, 0, "", 1}},
    {{"animMode", 100, 2}, {nullptr, 0, 0}, {nullptr, 0, 0}, {"speed", 900, 1}, {"intensity", 901, 1},
     {"radius", 902, 1}},
    {"#seurat", "#speed", "#intensity", "#radius", "1 to 3"}};

// The parameter is a pointer to one of the constant tables above, so a new effect needs only
// another table and an entry in the instantiation below.
class TextureSlotsTest : public ModuleTest, public ::testing::WithParamInterface<const TextureEffect*> {};

TEST_P(TextureSlotsTest, ClassFormReportsTheInstanceSize) {
  const TextureEffect& fx = *GetParam();
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ASSERT_EQ(host.Module().getClassForm(fx.classId, &size, &create, &destroy), kOk);
#if defined(_WIN32)
  // The exact size is checked only on Windows. Elsewhere type sizes and padding may differ, so the
  // test asks only that the instance is larger than its header.
  EXPECT_EQ(size, fx.win32Size);
#else
  EXPECT_GT(size, sizeof(InstanceHeader));
#endif
}

TEST_P(TextureSlotsTest, RegistryEntryHoldsExactlyItsKeys) {
  const TextureEffect& fx = *GetParam();
  host::Registry registry;
  ASSERT_EQ(host.Register(registry), kOk);
  const host::RegistryEntry* entry = nullptr;
  // The entry is a borrowed pointer into the registry, which therefore has to stay alive until the
  // last check.
  for (const auto& e : registry.Entries())
    if (SameGuid(e->classId, *fx.classId)) entry = e.get();
  ASSERT_NE(entry, nullptr);
  // Equal sizes rule out extra keys and also keep the index below within both lists, so this has
  // to be an ASSERT.
  ASSERT_EQ(entry->values.size(), fx.registry.size());
  for (std::size_t i = 0; i < fx.registry.size(); ++i) {
    const Key& k = fx.registry[i];
    SCOPED_TRACE(k.key);
    EXPECT_EQ(entry->values[i].key, k.key);
    EXPECT_EQ(entry->values[i].type, k.type);
    EXPECT_EQ(entry->values[i].size, k.size);
    EXPECT_EQ(entry->values[i].text, k.text);
    EXPECT_EQ(entry->values[i].integer, k.integer);
  }
}

TEST_P(TextureSlotsTest, DescriptiveSlotsAndHelpText) {
  const TextureEffect& fx = *GetParam();
  auto& e = Make(fx.symbol);
  EXPECT_EQ(e.Symbol(), fx.symbol);
  EXPECT_EQ(e.DisplayName(), fx.displayName);
  EXPECT_EQ(e.SetName(), "Tessera Set 1");
  EXPECT_EQ(e.ChangesAlpha(), fx.changesAlpha);
  EXPECT_EQ(e.Ops().Reserved(e.Interface(), 0, 0), kOk);
  bool present = false;
  const std::string help = e.HelpText(&present);
  ASSERT_TRUE(present);
  EXPECT_NE(help.find(fx.displayName), std::string::npos);
  for (const char* mention : fx.helpMentions) EXPECT_NE(help.find(mention), std::string::npos) << mention;
  EXPECT_EQ(help.find('\n'), std::string::npos);
}

TEST_P(TextureSlotsTest, ParameterTableKeepsRowsOneAndTwoEmpty) {
  const TextureEffect& fx = *GetParam();
  auto& e = Make(fx.symbol);
  ParamEntry* table = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(e.Ops().GetParamTable(e.Interface(), &table, &count, host.Services()), kOk);
  ASSERT_EQ(count, static_cast<std::int32_t>(fx.params.size()));
  // Rows 1 and 2 hold nothing but still count: Snow has seven rows, five of them named, and speed
  // sits at index 3.
  for (int i = 0; i < count; ++i) {
    const Row& row = fx.params[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    if (row.name == nullptr) {
      EXPECT_EQ(table[i].symbol, 0);
    } else {
      EXPECT_EQ(host.Values().NameOf(table[i].symbol), row.name);
    }
    EXPECT_EQ(table[i].id, row.id);
    EXPECT_EQ(table[i].type, row.type);
  }
  ParamEntry* again = nullptr;
  ASSERT_EQ(e.Ops().GetParamTable(e.Interface(), &again, &count, host.Services()), kOk);
  // The same address on the second call shows that the table is kept by the instance and not built
  // again.
  EXPECT_EQ(again, table);
}

TEST_P(TextureSlotsTest, CreationWithoutMemoryForTheMapFailsCleanly) {
  const TextureEffect& fx = *GetParam();
  const host::EffectDescription* description = host.FindEffect(fx.symbol);
  ASSERT_NE(description, nullptr);
  // Every platform allocation fails while the instance is created. The switch is turned back
  // before the checks, so that later work with this host can allocate again.
  host.PlatformAllocator().FailAll(true);
  ErrorCode error = kOk;
  auto instance = host.Create(description->classId, &error);
  host.PlatformAllocator().FailAll(false);
  EXPECT_EQ(error, kErrOutOfMemory);
  EXPECT_EQ(instance, nullptr);
}

TEST_P(TextureSlotsTest, HugeIntensitiesFailWithoutMemoryAndLeaveNoLayers) {
  auto& e = Make(GetParam()->symbol);
  // 2147483647 is the largest signed 32-bit count and 536870912 is 2 to the 29th. Both must be
  // refused as out of memory, and the redraw flag is set even so.
  for (const char* props : {"[#intensity: 2147483647]", "[#intensity: 536870912]"}) {
    const host::CallFlags flags = e.SetParams(Lingo(props));
    EXPECT_EQ(flags.error, kErrOutOfMemory) << props;
    EXPECT_EQ(flags.redraw, 1) << props;
  }
  // An update that the allocator refuses fails the same way.
  ASSERT_EQ(e.SetParams(Lingo("[#intensity: 2]")).error, kOk);
  host.PlatformAllocator().FailAllocation(3);
  EXPECT_EQ(e.SetParams(Lingo("[#intensity: 5]")).error, kErrOutOfMemory);
  // With no layers left, an update without #intensity seeds four again.
  EXPECT_EQ(e.SetParams(Lingo("[]")).error, kOk);
}

TEST_P(TextureSlotsTest, HasNoFunctions) {
  auto& e = Make(GetParam()->symbol);
  const host::FunctionResult call = e.Call("GetAngle", {});
  EXPECT_EQ(call.error, kErrNoSuchFunction);
  // An unknown function name is an error that asks for no redraw, unlike a failed SetParams, which
  // still sets the flag.
  EXPECT_EQ(call.redraw, 0);
}

// The display name becomes the suffix of each test's name. GoogleTest requires such names to be
// unique and made of letters, digits and underscores, so a display name with a space would not do.
INSTANTIATE_TEST_SUITE_P(SnowAndSeurat, TextureSlotsTest, ::testing::Values(&kSnow, &kSeurat),
                         [](const auto& info) { return std::string(info.param->displayName); });

// The flags a call writes, with -7 standing for "left alone".
struct Flags {
  // 0 and 1 are both real answers, so the marker has to be a value that is neither.
  std::int32_t redraw = -7, second = -7;
};
// Goes straight to the slot with a preset flag, so that a caller can tell a written 0 from no
// write at all. Only redraw is passed, so second stays at -7.
Flags Stop(host::EffectInstance& e) {
  Flags f;
  EXPECT_EQ(e.Ops().Stop(e.Interface(), 0, &f.redraw, 0), kOk);
  return f;
}
Flags Resume(host::EffectInstance& e) {
  Flags f;
  EXPECT_EQ(e.Ops().Resume(e.Interface(), 0, &f.redraw, 0), kOk);
  return f;
}
// Passes both flags. The tests below expect second to stay at -7 for Snow and Seurat, whereas
// RGB's Reset reports a state change.
Flags Reset(host::EffectInstance& e) {
  Flags f;
  EXPECT_EQ(e.Ops().Reset(e.Interface(), 0, &f.redraw, &f.second), kOk);
  return f;
}

using SnowStateTest = ModuleTest;

TEST_F(SnowStateTest, SpeedZeroFreezesAndAnyOtherUpdateRestarts) {
  auto& snow = Make("snow");
  // A new Snow runs at once without any update, unlike RGB, which starts static and at rest.
  EXPECT_EQ(snow.NeedsFrame(), 1);
  EXPECT_EQ(snow.IsAtRest(), 0);

  host::CallFlags flags = snow.SetParams(Lingo("[#speed: 0]"));
  EXPECT_EQ(flags.stateChange, 1);  // any present #speed
  EXPECT_EQ(snow.NeedsFrame(), 0);
  EXPECT_EQ(snow.IsAtRest(), 1);

  // The update names no speed, yet the frozen snow runs again: the freeze lasts only until the
  // next update. Since #speed is absent, stateChange stays 0.
  flags = snow.SetParams(Lingo("[#chroma: 3]"));
  EXPECT_EQ(flags.stateChange, 0);
  EXPECT_EQ(flags.redraw, 1);
  EXPECT_EQ(snow.NeedsFrame(), 1);
  EXPECT_EQ(snow.IsAtRest(), 0);

  EXPECT_EQ(snow.SetParams(Lingo("[#speed: -3]")).stateChange, 1);
  EXPECT_EQ(snow.NeedsFrame(), 1);
}

TEST_F(SnowStateTest, StopResumeAndResetWriteTheirFlags) {
  auto& snow = Make("snow");
  Flags f = Stop(snow);
  EXPECT_EQ(f.redraw, 1);
  EXPECT_EQ(snow.NeedsFrame(), 0);
  EXPECT_EQ(snow.IsAtRest(), 0);  // stopped, but not static
  f = Resume(snow);
  EXPECT_EQ(f.redraw, 1);
  EXPECT_EQ(snow.NeedsFrame(), 1);
  // The snow is frozen first, so the answers after Reset show that it lifts the freeze and not
  // merely a stop.
  ASSERT_EQ(snow.SetParams(Lingo("[#speed: 0]")).error, kOk);
  f = Reset(snow);
  EXPECT_EQ(f.redraw, 1);
  EXPECT_EQ(f.second, -7);
  EXPECT_EQ(snow.NeedsFrame(), 1);
  EXPECT_EQ(snow.IsAtRest(), 0);
}

TEST_F(SnowStateTest, HitTestAndPlaneRenderDoNothing) {
  auto& snow = Make("snow");
  RenderSetup s(host, 3, 3, host::ImageFormat{32, 4, 0}, host::ImageFormat{32, 4, 0});
  // The alpha is clearly visible at the tested point, so a hit test that looked at it would have a
  // coverage to report. The marker must survive all the same.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) s.alpha.At(x, y)[0] = 200;
  std::int32_t coverage = -7;
  EXPECT_EQ(snow.Ops().HitTest(snow.Interface(), &s.alpha.View(), 1, 1, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, -7);
  host::Image colourPlane(3, 3, host::ImageFormat{32, 3, 0});
  host::Image alphaPlane(3, 3, host::ImageFormat{8, 1, 0});
  EXPECT_EQ(s.RenderPlanes(snow, colourPlane, alphaPlane), kOk);
  for (std::uint8_t byte : alphaPlane.Pixels()) EXPECT_EQ(byte, 0);
  for (std::uint8_t byte : colourPlane.Pixels()) EXPECT_EQ(byte, 0);
}

using SeuratStateTest = ModuleTest;

TEST_F(SeuratStateTest, AlwaysWantsAnotherFrameAndIsNeverAtRest) {
  auto& seurat = Make("seurat");
  // The same instance takes all three updates. Neither speed 0, which freezes Snow, nor an
  // intensity of 0 brings Seurat to rest.
  for (const char* props : {"[]", "[#speed: 0]", "[#intensity: 0]"}) {
    EXPECT_EQ(seurat.SetParams(Lingo(props)).stateChange, 0) << props;
    EXPECT_EQ(seurat.NeedsFrame(), 1) << props;
    EXPECT_EQ(seurat.IsAtRest(), 0) << props;
  }
  Flags f = Stop(seurat);
  EXPECT_EQ(f.redraw, -7);  // stop writes no flag
  // Stop succeeds but has no effect on the frame state, so the host is still asked for frames.
  EXPECT_EQ(seurat.NeedsFrame(), 1);
  EXPECT_EQ(seurat.IsAtRest(), 0);
  f = Resume(seurat);
  EXPECT_EQ(f.redraw, 1);
  f = Reset(seurat);
  EXPECT_EQ(f.redraw, 1);
  EXPECT_EQ(f.second, -7);
}

}  // namespace
}  // namespace tessera::testing
