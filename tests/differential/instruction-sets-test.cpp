// The differential suite reaches every instruction set this processor runs, on every build
// that has vector bodies (the 32-bit Windows one under wine too): a set the build leaves out
// while the processor has it would hold none of its bodies to the plain kernels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compositing/kernel-tier.h"
#include "tests/differential/each-instruction-set.h"
#include "tests/support/module-fixture.h"
#include "tests/support/processor-isa.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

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

using InstructionSetsModuleTest = ModuleTest;

// The module the host loads (tessera.x32 under wine) asks the processor itself: its one-pass
// RGB render names the best set the processor runs, as the bodies linked here take it.
TEST_F(InstructionSetsModuleTest, TheModuleTakesTheBestSetTheProcessorRuns) {
  ASSERT_NE(host.Module().kernelTier, nullptr) << "the module answers its kernel tier";
  host::EffectInstance& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#animMode: #static, #redShift: 40]")).error, kOk);
  constexpr int kWidth = 64, kHeight = 2;
  RenderSetup s(host, kWidth, kHeight, reference::k32, reference::k32);
  for (int y = 0; y < kHeight; ++y) std::memset(s.alpha.At(0, y), 0xff, kWidth);
  ASSERT_EQ(s.Render(rgb), kOk);
#if defined(__SSE2__)
  const LaneIsa best = ProcessorRunsAvx2() ? LaneIsa::kAvx2 : LaneIsa::kSse2;
#else
  const LaneIsa best = LaneIsa::kScalar;
#endif
  EXPECT_EQ(std::string(host.Module().kernelTier()), KernelTierName({KernelTierKind::kOnePass, best}));
}

}  // namespace
}  // namespace tessera::testing::differential
