// Standard output that cannot be written: the run fails with one line saying so, whatever
// the command printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

constexpr int kBadInput = 2;

struct Printing {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const Printing& c, std::ostream* out) { *out << c.name; }

const Printing kPrinting[] = {
    {"list", {"list"}},
    {"params", {"params", "swirl"}},
    {"help", {"help", "render"}},
    {"trace", {"render", "rgb", "--frames", "3", "--trace"}},
};

class FullStandardOutput : public ::testing::TestWithParam<Printing> {};

TEST_P(FullStandardOutput, ExitsNonZeroWithOneLine) {
  ScratchFolder folder;
  RunSetup settings;
  settings.stdoutPath = "/dev/full";
  const ToolRun run = RunTessera(GetParam().args, folder.Path(), settings);
  EXPECT_EQ(run.status, kBadInput);
  const std::vector<std::string> lines = run.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0].rfind("tessera: cannot write standard output", 0), 0u) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Tool, FullStandardOutput, ::testing::ValuesIn(kPrinting),
                         [](const ::testing::TestParamInfo<Printing>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessera::testing
