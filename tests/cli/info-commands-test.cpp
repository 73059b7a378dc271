// `tessera list`, `params`, `help` and the usage texts, checked against the registry, the
// effects' declared tables and their help files.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "effects/colour/rgb-params.h"
#include "host/host.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

class InfoCommands : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test compares the tool with a
  // registry that did not load.
  void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }

  // For commands that must succeed in silence. The checks on status and error output do not stop
  // the test, so the caller still gets the run and can report what was printed.
  ToolRun Run(std::vector<std::string> args) {
    ToolRun run = RunTessera(args, folder.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run;
  }

  host::Host host;
  ScratchFolder folder;
};

// Splits at tabs and keeps empty fields: "a\t\tb" gives "a", "" and "b", and an empty line gives
// one empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(InfoCommands, ListShowsTheRegistryInOrder) {
  // The vectors are compared element by element, so a different order fails as surely as a missing
  // effect.
  std::vector<std::string> want;
  for (const host::EffectDescription& e : host.Effects())
    want.push_back(e.symbol + "\t" + e.displayName + "\t" + e.setName + "\t" + (e.changesAlpha ? "yes" : "no"));
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(Run({"list"}).OutLines(), want);
}

TEST_F(InfoCommands, ParamsShowsRgbsDeclaredTable) {
  const std::map<std::int32_t, std::string> typeNames = {
      {kValueInteger, "integer"}, {kValueSymbol, "symbol"}, {kValuePropList, "property list"}};
  std::vector<std::string> want;
  for (int row = 0; row < kRgbParamCount; ++row) {
    const ParamRow& p = kRgbParams[row];
    want.push_back(std::to_string(row) + "\t" + p.name + "\t" + std::to_string(p.id) + "\t" + typeNames.at(p.type));
  }
  std::vector<std::string> got = Run({"params", "rgb"}).OutLines();
  for (std::string& line : got) line = line.substr(0, line.find('\t', line.find('\t', line.find('\t', line.find('\t') + 1) + 1) + 1));
  EXPECT_EQ(got, want);
}

// The first four fields stay where scripts read them; range, default and meaning follow.
TEST_F(InfoCommands, ParamsOfEveryEffectHaveSevenFields) {
  for (const host::EffectDescription& e : host.Effects()) {
    const std::vector<std::string> lines = Run({"params", e.symbol}).OutLines();
    EXPECT_FALSE(lines.empty()) << e.symbol;
    for (std::size_t row = 0; row < lines.size(); ++row) {
      const std::vector<std::string> fields = Fields(lines[row]);
      ASSERT_EQ(fields.size(), 7u) << e.symbol << ": " << lines[row];
      EXPECT_EQ(fields[0], std::to_string(row));
    }
  }
}

TEST_F(InfoCommands, HelpIsTheEffectsHelpFile) {
  std::ifstream file(std::string(TESSERA_SOURCE_DIR) + "/resources/help/rgb.txt", std::ios::binary);
  ASSERT_TRUE(file) << "rgb.txt";
  std::ostringstream text;
  text << file.rdbuf();
  std::string want = text.str();
  while (!want.empty() && want.back() == '\n') want.pop_back();
  std::string got = Run({"help", "rgb"}).out;
  while (!got.empty() && got.back() == '\n') got.pop_back();
  // The build writes the table of properties (from rgb.json) in place of @PROPERTIES@.
  const std::size_t mark = want.find("@PROPERTIES@");
  ASSERT_NE(mark, std::string::npos);
  const std::string before = want.substr(0, mark), after = want.substr(mark + std::string("@PROPERTIES@").size());
  EXPECT_EQ(got.substr(0, before.size()), before);
  ASSERT_GE(got.size(), before.size() + after.size());
  EXPECT_EQ(got.substr(got.size() - after.size()), after);
  EXPECT_EQ(got.find("@PROPERTIES@"), std::string::npos);
  EXPECT_NE(got.find("\n  #redShift     integer  0        any "), std::string::npos) << got;
}

TEST_F(InfoCommands, EveryEffectHasHelpNamingItsSymbol) {
  for (const host::EffectDescription& e : host.Effects()) {
    const std::string text = Run({"help", e.symbol}).out;
    // Both sides are lowered, so the help may write the symbol in any case, but the # before it is
    // required.
    EXPECT_NE(Lower(text).find("#" + Lower(e.symbol)), std::string::npos) << e.symbol;
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line ends are the terminal's";
  }
}

TEST_F(InfoCommands, UsageNamesEveryCommand) {
  const std::string usage = Run({"--help"}).out;
  EXPECT_EQ(Run({"help"}).out, usage);
  EXPECT_EQ(Run({}).out, usage) << "a bare tessera prints the usage";
  for (const char* synopsis : {"list", "params EFFECT", "help [EFFECT|COMMAND]", "render EFFECT [OPTIONS]", "demo [DIR]"})
    EXPECT_NE(usage.find(std::string("  ") + synopsis), std::string::npos) << synopsis;
}

TEST_F(InfoCommands, RenderHelpNamesEveryOption) {
  const std::string help = Run({"render", "--help"}).out;
  EXPECT_EQ(Run({"help", "render"}).out, help);
  // The two spaces before each option serve as in the usage test: a mention inside a sentence is
  // not enough.
  for (const char* option :
       {"--sprite FILE.png", "--stage FILE.png", "--stage-size WxH", "--background RRGGBB", "--depth 8|16|24|32",
        "--wide-colour", "--wide-stage", "--props[@N]", "--call[@N]", "--stop[@N]", "--resume[@N]", "--reset[@N]",
        "--frames N", "--planes", "--blend N", "--copy", "--clip N", "--no-runs", "--update L,T,R,B", "--opaque N",
        "--transparent N", "--palette FILE", "--out PATTERN", "--trace"})
    EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << option;
}

TEST_F(InfoCommands, DemoHelpNamesItsFiles) {
  const std::string help = Run({"help", "demo"}).out;
  for (const char* file : {"EFFECT-strip.png", "index.html", "sample-sprite.png"})
    EXPECT_NE(help.find(file), std::string::npos) << file;
}

}  // namespace
}  // namespace tessera::testing
