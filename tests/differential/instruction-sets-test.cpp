// The differential suite reaches every instruction set this processor runs, on every build
// that has vector bodies (the 32-bit Windows one under wine too): a set the build leaves out
// while the processor has it would hold none of its bodies to the plain kernels.
#include <gtest/gtest.h>

#include <vector>

#include "tests/differential/each-instruction-set.h"
#include "tests/support/processor-isa.h"

namespace tessera::testing::differential {
namespace {

TEST(InstructionSetsTest, EverySetTheProcessorRunsIsVisited) {
  std::vector<LaneIsa> visited;
  ForEachInstructionSet([&](LaneIsa isa) { visited.push_back(isa); });
  std::vector<LaneIsa> expected{LaneIsa::kScalar};
#if defined(__SSE2__)
  expected.push_back(LaneIsa::kSse2);
  if (ProcessorRunsAvx2()) expected.push_back(LaneIsa::kAvx2);
#endif
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(BestLaneIsa(), expected.back()) << "the ceiling is lifted again after the visit";
}

}  // namespace
}  // namespace tessera::testing::differential
