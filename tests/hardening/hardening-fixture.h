// The hardening suite's fixture: the module fixture, every registered effect with its
// expected row of the pack, and the property lists that bring an instance into a known
// animation state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hardening/pack-table.h"
#include "tests/support/module-fixture.h"

namespace tessera::testing {

class HardeningTest : public ModuleTest {
 protected:
  // The registered effects, each with its expected row (a test fails for an unknown one).
  struct PackEffect {
    host::EffectDescription description;
    const ExpectedEffect* expected;
  };
  std::vector<PackEffect> PackEffects() {
    std::vector<PackEffect> out;
    for (const host::EffectDescription& d : host.Effects()) {
      const ExpectedEffect* e = ExpectedFor(d.symbol);
      EXPECT_NE(e, nullptr) << "an effect the pack does not have: " << d.symbol;
      if (e != nullptr) out.push_back({d, e});
    }
    return out;
  }

  // The effects of the pack not registered yet, by symbol, or empty.
  std::string Missing() {
    std::string missing;
    for (const ExpectedEffect& e : ExpectedPack()) {
      bool found = false;
      for (const host::EffectDescription& d : host.Effects()) found = found || SameGuid(d.classId, e.classId);
      if (!found) missing += (missing.empty() ? "" : ", ") + std::string(e.symbol);
    }
    return missing;
  }

  // Animation states by property list. The texture effects have no timeline of their own:
  // Snow stands still at speed 0 and drifts otherwise; Seurat drifts after every update.
  static bool Textured(const ExpectedEffect& e) { return e.needs == Needs::kRunning || e.needs == Needs::kAlways; }
  // animMode not 0 and done 0.
  static host::LingoValue RunningProperties(const ExpectedEffect& e) {
    return Lingo(Textured(e) ? "[#speed: 7]" : "[#animMode: #range, #numFrames: 10]");
  }
  // animMode 0 and done 1 (with the pending static change for effects that keep a timeline);
  // Seurat has no such state.
  static bool HasStaticState(const ExpectedEffect& e) { return e.needs != Needs::kAlways; }
  static host::LingoValue StaticProperties(const ExpectedEffect& e) {
    return Lingo(Textured(e) ? "[#speed: 0]" : "[#animMode: #static]");
  }
};

}  // namespace tessera::testing
