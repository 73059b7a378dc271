// A module file cut short, given as TESSERA_MODULE, is refused with one line instead of
// ending the tool inside the platform's loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/module-loader.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

constexpr int kBadInput = 2;

// The module the tool under test loads: beside it, by its platform's name.
std::filesystem::path ModuleOfTheTool() {
  const std::filesystem::path tool = ToolCommand().back();
  return tool.parent_path() / (TestingAnotherBuild() ? "tessera.x32" : host::ModuleFileName());
}

struct Cut {
  const char* name;
  double keep;  // the share of the file kept
};

void PrintTo(const Cut& c, std::ostream* out) { *out << c.name; }

const Cut kCuts[] = {{"headers_only", 0.002}, {"a_tenth", 0.1}, {"half", 0.5}, {"most", 0.9}};

class ModuleCutShort : public ::testing::TestWithParam<Cut> {};

TEST_P(ModuleCutShort, IsRefusedWithOneLine) {
  ScratchFolder folder;
  std::ifstream in(ModuleOfTheTool(), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty()) << ModuleOfTheTool();
  bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * GetParam().keep));
  const std::string cut = folder.File("cut-module");
  std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  RunSettings settings;
  settings.environment = {"TESSERA_MODULE=" + cut};
  const ToolRun run = RunTessera({"list"}, folder.Path(), settings);
  EXPECT_EQ(run.status, kBadInput) << run.err;
  const std::vector<std::string> lines = run.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0].rfind("tessera: cannot load the effect module: ", 0), 0u) << lines[0];
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Tool, ModuleCutShort, ::testing::ValuesIn(kCuts),
                         [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessera::testing
