// What the Swirl and Magnify tests check the same way: a class's row and registry entry key
// by key, its names, a parameter table row by row, custom functions and their answers,
// scrambled scenes, and readable names for parameterised cases.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/registry.h"
#include "interface/module-entry.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {

// The class form: the instance size the platform allocates on Win32, what it needs natively.
inline void ExpectClassForm(host::Host& host, const Guid& classId, std::uint32_t win32Size) {
  std::uint32_t size = 0;
  CreateFunction create = nullptr;
  DestroyFunction destroy = nullptr;
  ASSERT_EQ(host.Module().getClassForm(&classId, &size, &create, &destroy), kOk);
  EXPECT_NE(create, nullptr);
  EXPECT_NE(destroy, nullptr);
#if defined(_WIN32)
  EXPECT_EQ(size, win32Size);
#else
  (void)win32Size;
  EXPECT_GT(size, sizeof(InstanceHeader));
#endif
}

// Symbol, display name, set name, the alpha flag, and a help text that starts with its name.
inline void ExpectNames(host::EffectInstance& effect, const std::string& symbol, const std::string& displayName,
                        std::int32_t changesAlpha) {
  EXPECT_EQ(effect.Symbol(), symbol);
  EXPECT_EQ(effect.DisplayName(), displayName);
  EXPECT_EQ(effect.SetName(), "Tessera Set 1");
  EXPECT_EQ(effect.ChangesAlpha(), changesAlpha);
  bool present = false;
  EXPECT_EQ(effect.HelpText(&present).rfind(displayName + " (symbol #" + symbol + ")", 0), 0u);
  EXPECT_TRUE(present);
}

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

struct ExpectedCall {
  const char* name;
  std::vector<host::LingoValue> args;  // after the sprite and the effect symbol
  ErrorCode error;
  std::int32_t redraw;
};

// Each call's answer and flags; none of them gives a value or changes the state.
inline void ExpectCalls(host::EffectInstance& effect, const std::vector<ExpectedCall>& calls) {
  for (const ExpectedCall& c : calls) {
    SCOPED_TRACE(::testing::Message() << c.name << " with " << c.args.size() << " arguments");
    const host::FunctionResult r = effect.Call(c.name, c.args);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.redraw, c.redraw);
    EXPECT_EQ(r.stateChange, 0);
    EXPECT_FALSE(r.hasValue);
  }
}

// Random colours, stage and coverage, and the frame's compositing values.
inline void ScrambleScene(RenderSetup& s, std::mt19937& random, int level = 255, int opaque = 255,
                          int transparent = 0) {
  reference::Scramble(s.colour, random);
  reference::Scramble(s.destination, random);
  reference::ScrambleAlpha(s.alpha, random);
  s.blendLevel = level;
  s.record.opaqueThreshold = opaque;
  s.record.transparentThreshold = transparent;
}

// A case's description as a test name: letters and digits, the rest underscores.
inline std::string CaseName(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace tessera::testing
