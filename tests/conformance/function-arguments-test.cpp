// Custom functions given an argument array that does not hold what the count and the
// first-argument index claim must answer an error without reading the array.
#include <gtest/gtest.h>

#include "tests/support/module-fixture.h"

namespace tessera::testing {
namespace {

using FunctionArgumentsTest = ModuleTest;

TEST_F(FunctionArgumentsTest, AnIndexBeforeTheArrayIsAWrongCount) {
  for (const char* symbol : {"rotate", "swirl", "magnify"}) {
    if (host.FindEffect(symbol) == nullptr) continue;
    auto& effect = Make(symbol);
    HostValue result{0, 0};
    std::int32_t stateChange = 0, redraw = 0;
    // Count 0 with the first argument at -1 would put it just before an empty array.
    const ErrorCode error =
        effect.Ops().CallFunction(effect.Interface(), host.Values().Intern("SetInterpolation"), 0, nullptr, -1,
                                  &result, host.Services(), &stateChange, &redraw);
    EXPECT_EQ(error, kErrArgumentCountOne) << symbol;
    host.Values().Release(result);
  }
}

}  // namespace
}  // namespace tessera::testing
