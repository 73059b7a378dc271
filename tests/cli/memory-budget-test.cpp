// The effects' memory held to the tool's budget: an effect asking for more than
// --memory-limit is refused through the host's allocator and answers its own out-of-memory
// error, in the trace and on standard error, at once; the tool running out of memory itself
// exits 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

constexpr int kEffectError = 1;
constexpr int kOutOfMemory = 3;
constexpr const char* kRefusedSetParams =
    "{\"frame\":1,\"call\":\"SetParams\",\"props\":\"[#intensity: 100000000]\",\"result\":-2147221502";

struct HungryEffect {
  const char* name;
  std::vector<std::string> limit;  // extra options
};

void PrintTo(const HungryEffect& c, std::ostream* out) { *out << c.name; }

const HungryEffect kHungryEffects[] = {
    {"snow", {}},
    {"seurat", {}},
    {"snow", {"--memory-limit", "64M"}},
    {"seurat", {"--memory-limit", "2G"}},
};

class HugeIntensity : public ::testing::TestWithParam<HungryEffect> {};

TEST_P(HugeIntensity, AnswersTheEffectsOutOfMemoryError) {
  ScratchFolder folder;
  std::vector<std::string> args = {"render", GetParam().name, "--props", "[#intensity: 100000000]", "--trace"};
  args.insert(args.end(), GetParam().limit.begin(), GetParam().limit.end());
  const ToolRun run = RunTessera(args, folder.Path());
  EXPECT_EQ(run.status, kEffectError) << run.err;
  EXPECT_NE(run.out.find(kRefusedSetParams), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("tessera: frame 1: SetParams answered 0x80040002 (out of memory)"), std::string::npos)
      << run.err;
}

INSTANTIATE_TEST_SUITE_P(Tool, HugeIntensity, ::testing::ValuesIn(kHungryEffects),
                         [](const ::testing::TestParamInfo<HungryEffect>& info) {
                           return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

// A budget large enough for what the effect asks draws as before.
TEST(MemoryBudget, ARaisedLimitLetsTheEffectDraw) {
  ScratchFolder folder;
  const ToolRun run =
      RunTessera({"render", "snow", "--props", "[#intensity: 1000]", "--memory-limit", "4M"}, folder.Path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"frame-001.png"});
}

// The tool's own memory: a stage it cannot allocate under an address-space limit (the
// sanitizers need far more address space than any limit that would show it).
#if !defined(__SANITIZE_ADDRESS__)
TEST(MemoryBudget, TheToolOutOfMemoryExitsThree) {
  if (TestingAnotherBuild()) GTEST_SKIP() << "the address-space limit is set natively";
  ScratchFolder folder;
  RunSetup settings;
  settings.prefix = {"prlimit", "--as=200000000"};
  const ToolRun run = RunTessera({"render", "rgb", "--stage-size", "8000x4000"}, folder.Path(), settings);
  EXPECT_EQ(run.status, kOutOfMemory) << run.err;
  EXPECT_EQ(run.err, "tessera: out of memory\n");
  EXPECT_TRUE(folder.Names().empty());
}
#endif

}  // namespace
}  // namespace tessera::testing
