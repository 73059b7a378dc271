// Register: the entries it writes, their keys, types and sizes, and how failures stop it.
#include <gtest/gtest.h>

#include "host/registry.h"
#include "tests/support/module-fixture.h"

namespace tessera::testing {
namespace {

using RegistryTest = ModuleTest;

// The pointer belongs to the registry and dies with it. The scan stops at the first matching class
// id; no match gives null, so callers assert on the result before reading through it.
const host::RegistryEntry* EntryOf(const host::Registry& registry, const Guid& classId) {
  for (const auto& e : registry.Entries())
    if (SameGuid(e->classId, classId)) return e.get();
  return nullptr;
}

TEST_F(RegistryTest, RgbEntryHoldsItsKeysInOrderWithTheirTypes) {
  host::Registry registry;
  ASSERT_EQ(host.Register(registry), kOk);
  ASSERT_FALSE(registry.Entries().empty());
  EXPECT_TRUE(SameGuid(registry.Entries()[0]->classId, kRGBEffectClassId));  // first effect in the table
  const host::RegistryEntry* rgb = EntryOf(registry, kRGBEffectClassId);
  ASSERT_NE(rgb, nullptr);
  EXPECT_TRUE(SameGuid(rgb->interfaceId, kEffectInterfaceId));
  struct Key {
    const char* key;
    std::int32_t type, size;
    const char* text;
    std::int32_t integer;
  };
  // Each row fills only the field its type uses: strings leave the integer at 0, while numbers and
  // the flag leave the text empty. Both fields are compared, so a value stored in the wrong one
  // fails. Only the boolean has size 1.
  const Key expected[] = {
      {"symbolString", kRegistryString, 0, "rgb", 0},
      {"displayNameString", kRegistryString, 0, "RGB", 0},
      {"Interface Movie", kRegistryString, 0, "Tessera Set 1", 0},
      {"Architecture Version", kRegistryInteger, 0, "", 1},
      {"My Version", kRegistryInteger, 0, "", 1},
      {"safeForShockwave", kRegistryBoolean, 1, "", 1},
  };
  // Must stop on a length mismatch: the loop below indexes both lists together and would read past
  // the end of a shorter entry.
  ASSERT_EQ(rgb->values.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& v = rgb->values[i];
    EXPECT_EQ(v.key, expected[i].key);
    EXPECT_EQ(v.type, expected[i].type) << v.key;
    EXPECT_EQ(v.size, expected[i].size) << v.key;
    EXPECT_EQ(v.text, expected[i].text) << v.key;
    EXPECT_EQ(v.integer, expected[i].integer) << v.key;
  }
}

TEST_F(RegistryTest, EveryRegisteredEffectAnswersItsOwnStrings) {
  for (const auto& d : host.Effects()) {
    // Built from the class id in the table row, so the checks below hold the live effect against
    // its row and catch a change made to one but not the other.
    auto instance = host.Create(d.classId);
    ASSERT_NE(instance, nullptr) << d.symbol;
    EXPECT_EQ(d.setName, "Tessera Set 1");
    EXPECT_EQ(instance->SetName(), d.setName);
    EXPECT_EQ(instance->ChangesAlpha(), d.changesAlpha ? 1 : 0) << d.symbol;
    // Line Skip is the one effect whose registry strings differ from its own.
    if (d.symbol != "lineSkip") {
      EXPECT_EQ(instance->Symbol(), d.symbol);
      EXPECT_EQ(instance->DisplayName(), d.displayName);
    }
  }
}

TEST_F(RegistryTest, TheFirstFailingCallIsAnsweredAndEarlierEntriesStay) {
  host::Registry registry;
  registry.FailCall(3);  // the entry, "symbolString", then "displayNameString" fails
  EXPECT_NE(host.Register(registry), kOk);
  ASSERT_EQ(registry.Entries().size(), 1u);
  // Two calls succeeded before the failure, so the entry holds "symbolString" alone: a failed
  // registration is not rolled back.
  EXPECT_EQ(registry.Entries()[0]->values.size(), 1u);
  host::Registry refused;
  refused.FailCall(1);
  EXPECT_NE(host.Register(refused), kOk);
  EXPECT_TRUE(refused.Entries().empty());
}

TEST_F(RegistryTest, ARefusedShockwaveFlagDoesNotStopRegistration) {
  host::Registry full, without;
  ASSERT_EQ(host.Register(full), kOk);
  // Unlike the failures above, this one is tied to a key, and the result must still be kOk with
  // the full number of entries.
  without.FailCall(1, "safeForShockwave");
  EXPECT_EQ(host.Register(without), kOk);
  ASSERT_EQ(without.Entries().size(), full.Entries().size());
  const auto* rgb = EntryOf(without, kRGBEffectClassId);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(rgb->Find("safeForShockwave"), nullptr);
}

}  // namespace
}  // namespace tessera::testing
