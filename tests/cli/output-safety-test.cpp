// Output that never loses data: a run that fails or is interrupted leaves no partial file
// and changes no file that was there before it, and --out never replaces an input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/png-io.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kBadInput = 2;
constexpr int kSampleSide = 96;  // the built-in sample sprite, square
constexpr int kMostPolls = 100000;  // of a millisecond each: a guard, not a time limit

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// frame-001.png and frame-002.png hold text, frame-003.png is a folder: the default names
// of a three-frame run.
class Existing : public ::testing::Test {
 protected:
  void SetUp() override {
    Put(folder.File("frame-001.png"), "first, before the run");
    Put(folder.File("frame-002.png"), "second, before the run");
    fs::create_directory(folder.File("frame-003.png"));
  }
  void ExpectUntouched() const {
    EXPECT_EQ(Slurp(folder.File("frame-001.png")), "first, before the run");
    EXPECT_EQ(Slurp(folder.File("frame-002.png")), "second, before the run");
    EXPECT_TRUE(fs::is_directory(folder.File("frame-003.png")));
  }
  ScratchFolder folder;
};

TEST_F(Existing, AFailedRunKeepsTheFilesItWouldHaveReplaced) {
  const ToolRun run = RunTessera({"render", "rgb", "--frames", "3"}, folder.Path());
  EXPECT_EQ(run.status, kBadInput);
  EXPECT_NE(run.err.find("cannot write frame-003.png"), std::string::npos) << run.err;
  ExpectUntouched();
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"frame-001.png", "frame-002.png", "frame-003.png"}));
}

TEST_F(Existing, AFailedRunKeepsSymlinksAndWhatTheyName) {
  ScratchFolder elsewhere;
  Put(elsewhere.File("kept.png"), "named by a link");
  fs::remove(folder.File("frame-002.png"));
  fs::create_symlink(elsewhere.File("kept.png"), folder.File("frame-002.png"));
  const ToolRun run = RunTessera({"render", "rgb", "--frames", "3"}, folder.Path());
  EXPECT_EQ(run.status, kBadInput);
  EXPECT_TRUE(fs::is_symlink(folder.File("frame-002.png")));
  EXPECT_EQ(Slurp(elsewhere.File("kept.png")), "named by a link");
}

// A file-size limit makes the write fail part-way (EFBIG, not SIGXFSZ): nothing is left.
TEST_F(Existing, AWriteCutShortLeavesNoPartialFile) {
  fs::remove(folder.File("frame-003.png"));
  RunSetup setup;
  setup.fileSizeLimit = 2000;  // bytes: less than one frame of the sample sprite
  for (const char* out : {"frame-%03d.png", "anim.gif", "anim.webp"}) {
    const ToolRun run =
        RunTessera({"render", "rotate", "--frames", "3", "--props", "[#degrees: 30]", "--out", out}, folder.Path(), setup);
    EXPECT_EQ(run.status, kBadInput) << out << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << out << run.err;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"frame-001.png", "frame-002.png"})) << out;
    EXPECT_EQ(Slurp(folder.File("frame-001.png")), "first, before the run");
  }
}

// Interrupted while it draws: the temporary files go, the earlier files stay, and the tool
// ends by the signal, as a shell expects.
TEST_F(Existing, AnInterruptedRunLeavesNoTrace) {
  fs::remove(folder.File("frame-003.png"));
  Put(folder.File("anim.webp"), "an animation from before");
  const std::vector<std::string> before = folder.Names();
  for (const int signal : {SIGINT, SIGTERM}) {
    for (const char* out : {"frame-%03d.png", "anim.webp"}) {
      RunningTool tool({"render", "swirl", "--frames", "100000", "--props", "[#degrees: 90]", "--out", out},
                       folder.Path());
      // Once a temporary file is there, the run is writing.
      int polls = 0;
      while (folder.Names().size() == before.size() && ++polls < kMostPolls) usleep(1000);
      ASSERT_LT(polls, kMostPolls) << "the run never started writing " << out;
      tool.Signal(signal);
      EXPECT_EQ(tool.Wait(), signal) << out;
      EXPECT_EQ(folder.Names(), before) << out;
      EXPECT_EQ(Slurp(folder.File("anim.webp")), "an animation from before");
      EXPECT_EQ(Slurp(folder.File("frame-002.png")), "second, before the run");
    }
  }
}

TEST_F(Existing, ASuccessfulRunReplacesThemAll) {
  fs::remove(folder.File("frame-003.png"));
  const ToolRun run = RunTessera({"render", "rgb", "--frames", "3"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"frame-001.png", "frame-002.png", "frame-003.png"}));
  for (const char* name : {"frame-001.png", "frame-002.png", "frame-003.png"})
    EXPECT_EQ(ReadPngFile(folder.File(name)).width, kSampleSide) << name;
}

// --out naming an input by another name: a symlink, a hard link, a path with a detour.
struct InputAlias {
  const char* name;
  const char* option;  // the input's option
  void (*make)(const ScratchFolder& folder);
  const char* out;
};

void PrintTo(const InputAlias& c, std::ostream* out) { *out << c.name; }

const InputAlias kAliases[] = {
    {"sprite_by_symlink", "--sprite", [](const ScratchFolder& f) { fs::create_symlink("input.png", f.File("alias.png")); },
     "alias.png"},
    {"sprite_by_hard_link", "--sprite", [](const ScratchFolder& f) { fs::create_hard_link(f.File("input.png"), f.File("alias.png")); },
     "alias.png"},
    {"stage_by_detour", "--stage", [](const ScratchFolder& f) { fs::create_directory(f.File("sub")); }, "sub/../input.png"},
    {"stage_by_symlink", "--stage", [](const ScratchFolder& f) { fs::create_symlink("input.png", f.File("alias.png")); },
     "alias.png"},
};

class InputAliases : public ::testing::TestWithParam<InputAlias> {};

TEST_P(InputAliases, OutNamingAnInputIsRefused) {
  const InputAlias& c = GetParam();
  ScratchFolder folder;
  Png sprite;
  sprite.width = sprite.height = 2;
  sprite.rgba.assign(16, 200);
  ASSERT_TRUE(WritePng(folder.File("input.png"), sprite, 4));
  const std::string before = Slurp(folder.File("input.png"));
  c.make(folder);
  const ToolRun run = RunTessera({"render", "rgb", c.option, "input.png", "--out", c.out}, folder.Path());
  EXPECT_EQ(run.status, kBadInput);
  EXPECT_NE(run.err.find("is the input input.png"), std::string::npos) << run.err;
  EXPECT_EQ(Slurp(folder.File("input.png")), before);
}

INSTANTIATE_TEST_SUITE_P(Tool, InputAliases, ::testing::ValuesIn(kAliases),
                         [](const ::testing::TestParamInfo<InputAlias>& info) { return std::string(info.param.name); });

// The demo into a folder of the user's: on failure nothing there changes.
TEST(DemoOutput, AFailedDemoChangesNothingInItsFolder) {
  ScratchFolder folder;
  fs::create_directory(folder.File("gallery"));
  Put(folder.File("gallery/index.html"), "the user's page");
  Put(folder.File("gallery/notes.txt"), "the user's notes");
  fs::create_directory(folder.File("gallery/swirl.gif"));  // in the way of one of its files
  const ToolRun run = RunTessera({"demo", "gallery"}, folder.Path());
  EXPECT_EQ(run.status, kBadInput);
  EXPECT_NE(run.err.find("swirl.gif: it is a folder"), std::string::npos) << run.err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.File("gallery"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"index.html", "notes.txt", "swirl.gif"}));
  EXPECT_EQ(Slurp(folder.File("gallery/index.html")), "the user's page");
}

// Interrupted while it draws: a folder of the user's keeps its files, one made for the run
// goes again.
TEST(DemoOutput, AnInterruptedDemoLeavesNoTrace) {
  ScratchFolder folder;
  fs::create_directory(folder.File("mine"));
  Put(folder.File("mine/index.html"), "the user's page");
  for (const char* name : {"mine", "new"}) {
    RunningTool tool({"demo", name}, folder.Path());
    int polls = 0;
    const auto writing = [&] {
      if (!fs::is_directory(folder.File(name))) return false;
      int entries = 0;
      for (const auto& entry : fs::directory_iterator(folder.File(name))) entries += entry.path().filename() != "index.html";
      return entries > 0;
    };
    while (!writing() && ++polls < kMostPolls) usleep(1000);
    ASSERT_LT(polls, kMostPolls) << "the demo never started writing into " << name;
    tool.Signal(SIGTERM);
    EXPECT_EQ(tool.Wait(), SIGTERM) << name;
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"mine"});
  std::vector<std::string> mine;
  for (const auto& entry : fs::directory_iterator(folder.File("mine"))) mine.push_back(entry.path().filename());
  EXPECT_EQ(mine, std::vector<std::string>{"index.html"});
  EXPECT_EQ(Slurp(folder.File("mine/index.html")), "the user's page");
}

}  // namespace
}  // namespace tessera::testing
