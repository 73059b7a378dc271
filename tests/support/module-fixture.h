// The conformance fixture: the module loaded by the host stand-in, instances made through
// the entry points, and at the end of every test a check that everything came back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/lingo-parser.h"

namespace tessera::testing {

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }
  void TearDown() override {
    instances_.clear();
    EXPECT_EQ(host.LeakReport(), "");
  }

  // An instance of the effect registered under `symbol`, owned by the fixture.
  host::EffectInstance& Make(const std::string& symbol) {
    ErrorCode error = kOk;
    auto instance = host.CreateEffect(symbol, &error);
    EXPECT_EQ(error, kOk) << "creating " << symbol;
    if (instance == nullptr) throw std::runtime_error("cannot create " + symbol);
    instances_.push_back(std::move(instance));
    return *instances_.back();
  }

  // A value from a Lingo literal; the test fails on a syntax error.
  static host::LingoValue Lingo(const std::string& text) {
    auto parsed = host::ParseLingo(text);
    if (!parsed.ok()) throw std::runtime_error("bad Lingo in test: " + text);
    return parsed.value();
  }

  host::Host host;

 private:
  std::vector<std::unique_ptr<host::EffectInstance>> instances_;
};

}  // namespace tessera::testing
