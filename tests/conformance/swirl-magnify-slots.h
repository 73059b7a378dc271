// What the Swirl and Magnify slot tests check the same way: a class's registry entry key by
// key, and a parameter table row by row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/registry.h"

namespace tessera::testing {

struct ExpectedKey {
  const char* key;
  std::int32_t type, size;
  const char* text;
  std::int32_t integer;
};

inline void ExpectRegistryEntry(host::Host& host, const Guid& classId, const std::vector<ExpectedKey>& keys) {
  host::Registry registry;
  ASSERT_EQ(host.Register(registry), kOk);
  const host::RegistryEntry* entry = nullptr;
  for (const auto& e : registry.Entries())
    if (SameGuid(e->classId, classId)) entry = e.get();
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(SameGuid(entry->interfaceId, kEffectInterfaceId));
  ASSERT_EQ(entry->values.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(keys[i].key);
    EXPECT_EQ(entry->values[i].key, keys[i].key);
    EXPECT_EQ(entry->values[i].type, keys[i].type);
    EXPECT_EQ(entry->values[i].size, keys[i].size);
    EXPECT_EQ(entry->values[i].text, keys[i].text);
    EXPECT_EQ(entry->values[i].integer, keys[i].integer);
  }
}

struct ExpectedParam {
  const char* name;
  std::int32_t id, type;
};

inline void ExpectParamTable(host::Host& host, host::EffectInstance& effect, const std::vector<ExpectedParam>& rows) {
  ParamEntry* table = nullptr;
  std::int32_t count = 0;
  ASSERT_EQ(effect.Ops().GetParamTable(effect.Interface(), &table, &count, host.Services()), kOk);
  ASSERT_EQ(count, static_cast<std::int32_t>(rows.size()));
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(host.Values().NameOf(table[i].symbol), rows[i].name);
    EXPECT_EQ(table[i].id, rows[i].id);
    EXPECT_EQ(table[i].type, rows[i].type);
  }
}

}  // namespace tessera::testing
