// Progress on standard error: on a terminal (a pseudo-terminal here) the frame count and
// a closing line; elsewhere nothing unless --progress; --quiet silences both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

struct ProgressCase {
  const char* name;
  bool terminal;
  std::vector<std::string> options;
  bool shown;
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

const ProgressCase kCases[] = {
    {"terminal", true, {}, true},
    {"terminal_quiet", true, {"--quiet"}, false},
    {"pipe", false, {}, false},
    {"pipe_asked", false, {"--progress"}, true},
    {"pipe_quiet", false, {"--quiet"}, false},
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, ShowsOnATerminalOrWhenAsked) {
  const ProgressCase& c = GetParam();
  ScratchFolder folder;
  std::vector<std::string> args = {"render", "swirl", "--frames", "3", "--props", "[#degrees: 60]", "--out", "s.webp"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  RunSetup setup;
  setup.terminal = c.terminal;
  const ToolRun run = RunTessera(args, folder.Path(), setup);
  ASSERT_EQ(run.status, 0) << run.err;
  if (!c.shown) {
    EXPECT_EQ(run.err, "");
    return;
  }
  // The updating line is redrawn after a carriage return; the last frame always shows.
  EXPECT_NE(run.err.find("\rtessera: frame 3 of 3, "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tessera: wrote 3 frames to s.webp in "), std::string::npos) << run.err;
  EXPECT_EQ(run.err.back(), '\n');
}

INSTANTIATE_TEST_SUITE_P(Tool, Progress, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

// An effect's error line on a terminal starts a line of its own, not the end of the
// progress line.
TEST(ProgressLines, ErrorsStartTheirOwnLine) {
  ScratchFolder folder;
  RunSetup setup;
  setup.terminal = true;
  const ToolRun run = RunTessera({"render", "magnify", "--frames", "3", "--call@2", "SetMagPoint(1)", "--out", "m.gif"},
                                 folder.Path(), setup);
  EXPECT_EQ(run.status, 1) << run.err;
  const std::size_t error = run.err.find("tessera: frame 2: CallFunction");
  ASSERT_NE(error, std::string::npos) << run.err;
  ASSERT_GT(error, 0u);
  EXPECT_EQ(run.err[error - 1], '\n') << run.err;
}

}  // namespace
}  // namespace tessera::testing
