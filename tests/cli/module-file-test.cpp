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
  std::size_t keep;  // bytes kept: all within the code the loader maps (a megabyte or more in
                     // every build; what follows it, such as debug information, is not mapped)
};

void PrintTo(const Cut& c, std::ostream* out) { *out << c.name; }

const Cut kCuts[] = {{"header", 64}, {"first_page", 4096}, {"64_kib", 64 * 1024}, {"1_mib", 1024 * 1024}};

class ModuleCutShort : public ::testing::TestWithParam<Cut> {};

TEST_P(ModuleCutShort, IsRefusedWithOneLine) {
  ScratchFolder folder;
  std::ifstream in(ModuleOfTheTool(), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty()) << ModuleOfTheTool();
  ASSERT_GT(bytes.size(), GetParam().keep);
  bytes.resize(GetParam().keep);
  const std::string cut = folder.File("cut-module");
  std::ofstream(cut, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  RunSetup settings;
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
