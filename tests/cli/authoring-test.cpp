// What an author meets around the pixels: warnings about property lists and their
// suggestions, --strict, the call form the help texts show, function answers, option
// spellings, --version and the list header.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

struct Slip {
  const char* name;
  const char* effect;
  const char* props;     // with the slip
  const char* intended;  // what the effect reads of it: the list without the slipped entry
  const char* warning;   // the line on standard error after "tessera: warning: "
};

void PrintTo(const Slip& s, std::ostream* out) { *out << s.name; }

const Slip kSlips[] = {
    {"unknown_key", "swirl", "[#degress: 90]", "[:]", "#degress is not a property of swirl; did you mean #degrees?"},
    {"unknown_key_no_near_name", "swirl", "[#colour: 3]", "[:]",
     "#colour is not a property of swirl (tessera params swirl lists them)"},
    {"string_for_integer", "swirl", "[#animMode: #static, #degrees: \"ninety\"]", "[#animMode: #static]",
     "#degrees takes an integer, not the string \"ninety\"; swirl ignores it"},
    // A mode the effect does not know selects no mode: the rest of the list does nothing.
    {"unknown_symbol", "swirl", "[#animMode: #spin, #degrees: 90]", "[:]",
     "#spin is not a value of #animMode for swirl (#static, #range, #infinite, #pendulum)"},
    {"mistyped_symbol", "rgb", "[#animMode: #statc, #redShift: 60]", "[:]",
     "#statc is not a value of #animMode for rgb; did you mean #static?"},
    {"string_for_ease", "rgb", "[#animMode: #range, #numFrames: 2, #redShift: 90, #easeIn: \"x\"]",
     "[#animMode: #range, #numFrames: 2, #redShift: 90]", "#easeIn takes an integer, not the string \"x\"; rgb ignores it"},
    {"integer_for_point", "magnify", "[#percentage: 200, #magPoint: 5]", "[#percentage: 200]",
     "#magPoint takes a point, not the integer 5; magnify ignores it"},
    {"symbol_for_float", "rotate", "[#radians: #half]", "[:]", "#radians takes a float, not the symbol #half; rotate ignores it"},
    {"string_key", "mosaic", "[\"xResolution\": 4]", "[:]", "\"xResolution\" is not a property of mosaic; did you mean #xResolution?"},
    {"key_given_twice", "lineskip", "[#linesToSkip: 2, #linesToSkip: 5]", "[#linesToSkip: 2]",
     "#linesToSkip is given twice; the first value is used"},
};

class Slips : public ::testing::TestWithParam<Slip> {
 protected:
  ToolRun Render(const std::string& props, const std::string& out, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"render", GetParam().effect, "--frames", "2", "--props", props, "--out", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTessera(args, folder.Path());
  }
  ScratchFolder folder;
};

// One warning line, and the frames exactly those of the list the effect actually reads.
TEST_P(Slips, WarnOnceAndDrawAsTheHostWould) {
  const Slip& s = GetParam();
  const ToolRun slipped = Render(s.props, "slip-%d.png");
  EXPECT_EQ(slipped.status, 0) << slipped.err;
  EXPECT_EQ(slipped.ErrLines(), std::vector<std::string>{std::string("tessera: warning: ") + s.warning});
  const ToolRun intended = Render(s.intended, "meant-%d.png");
  ASSERT_EQ(intended.status, 0) << intended.err;
  EXPECT_EQ(intended.err, "") << "the intended list itself draws no warning";
  for (const char* frame : {"1", "2"}) {
    const std::string a = Bytes(folder.File(std::string("slip-") + frame + ".png"));
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == Bytes(folder.File(std::string("meant-") + frame + ".png"))) << "frame " << frame;
  }
}

TEST_P(Slips, StrictRefusesAndWritesNothing) {
  const ToolRun run = Render(GetParam().props, "frame-%d.png", {"--strict"});
  EXPECT_EQ(run.status, 2);
  ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find(GetParam().warning), std::string::npos) << run.err;
  EXPECT_TRUE(folder.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(Tool, Slips, ::testing::ValuesIn(kSlips),
                         [](const ::testing::TestParamInfo<Slip>& info) { return std::string(info.param.name); });

// Lists of every effect that use only described names, types and symbols draw no warning,
// with --strict too; names compare in any case, as Lingo symbols do.
TEST(Authoring, WellFormedListsPassInSilence) {
  ScratchFolder folder;
  const std::vector<std::vector<std::string>> runs = {
      {"rotate", "[#animMode: #relativeToPoint, #relativeTo: point(3, 4), #radians: 1, #flip: 1.0]"},
      {"swirl", "[#ANIMMODE: #Pendulum, #numFrames: 4, #startRadians: -1.5, #endRadians: 1.5, #deltaRadians: 0.5]"},
      {"magnify", "[#magPoint: point(2, -3), #percentage: 150, #interpolation: 2]"},
      {"hsb", "[#forceHue: 120, #colorShift: [#hue: 3], #interpolation: 1]"},
      {"snow", "[#animMode: #whatever, #speed: 3, #chroma: 2]"},
      {"lineSkip", "[#linesToSkip: 2, #offset: -1]"},
  };
  for (const std::vector<std::string>& r : runs) {
    const ToolRun run = RunTessera({"render", r[0], "--strict", "--props", r[1], "--out", "f-%d.png"}, folder.Path());
    EXPECT_EQ(run.status, 0) << r[0] << ": " << run.err;
    EXPECT_EQ(run.err, "") << r[0];
  }
}

// The help texts' form, Name(sprite, #effect, ...), and the short form draw the same frames
// and answer the same.
TEST(Authoring, CallTakesTheFormTheHelpShows) {
  ScratchFolder folder;
  const std::vector<std::vector<std::string>> forms = {
      {"SetMagPoint(sprite, #magnify, 10, 20)", "SetMagPoint(10, 20)"},
      {"SetMagPoint(sprite 3, #MAGNIFY, 10, 20)", "SetMagPoint(10,20)"},
      {"SetMagPoint( sprite(2) , #magnify,10, 20 )", "SetMagPoint(10, 20)"},
  };
  for (const std::vector<std::string>& f : forms) {
    const ToolRun longForm = RunTessera({"render", "magnify", "--props", "[#percentage: 300]", "--call", f[0], "--out",
                                         "long.png"},
                                        folder.Path());
    const ToolRun shortForm = RunTessera({"render", "magnify", "--props", "[#percentage: 300]", "--call", f[1],
                                          "--out", "short.png"},
                                         folder.Path());
    ASSERT_EQ(longForm.status, 0) << f[0] << ": " << longForm.err;
    ASSERT_EQ(shortForm.status, 0) << shortForm.err;
    EXPECT_TRUE(Bytes(folder.File("long.png")) == Bytes(folder.File("short.png"))) << f[0];
  }
  const ToolRun noArguments =
      RunTessera({"render", "swirl", "--props", "[#degrees: 90]", "--call", "GetAngle(sprite n, #swirl)"}, folder.Path());
  EXPECT_EQ(noArguments.status, 0) << noArguments.err;
  EXPECT_EQ(noArguments.out, "GetAngle() = 90\n");
}

// Answers on standard output, one line a call in the order the frames apply them; none of
// them with --trace, whose lines carry the values already; calls without a value print
// nothing.
TEST(Authoring, FunctionAnswersArePrinted) {
  ScratchFolder folder;
  const ToolRun run = RunTessera({"render", "rotate", "--frames", "2", "--props", "[#degrees: 90]", "--call@2",
                                  "GetAngle()", "--call", "GetVector(10)", "--call", "UseRadians(0)", "--call",
                                  "GetRotatedRect(0, rect(0, 0, 10, 4))", "--out", "f-%d.png"},
                                 folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines(), (std::vector<std::string>{"GetVector(10) = point(10, 0)",
                                                      "GetRotatedRect(0, rect(0, 0, 10, 4)) = rect(0, 0, 10, 4)",
                                                      "GetAngle() = 90"}));
  const ToolRun traced = RunTessera({"render", "rotate", "--trace", "--call", "GetAngle()"}, folder.Path());
  ASSERT_EQ(traced.status, 0) << traced.err;
  for (const std::string& line : traced.OutLines()) EXPECT_EQ(line.rfind("{", 0), 0u) << line;
}

// --name=value, the value in the next word and -o for --out are one option.
TEST(Authoring, OptionSpellingsAgree) {
  ScratchFolder folder;
  const ToolRun apart = RunTessera({"render", "hsb", "--frames", "2", "--props@2", "[#hueShift: 90]", "--depth", "16",
                                    "--out", "apart-%d.png"},
                                   folder.Path());
  const ToolRun joined = RunTessera({"render", "hsb", "--frames=2", "--props@2=[#hueShift: 90]", "--depth=16",
                                     "-o", "joined-%d.png"},
                                    folder.Path());
  const ToolRun shortJoined = RunTessera({"render", "hsb", "--frames=2", "--props@2=[#hueShift: 90]", "--depth=16",
                                          "-o=short-%d.png"},
                                         folder.Path());
  ASSERT_EQ(apart.status, 0) << apart.err;
  ASSERT_EQ(joined.status, 0) << joined.err;
  ASSERT_EQ(shortJoined.status, 0) << shortJoined.err;
  for (const char* frame : {"1", "2"}) {
    const std::string want = Bytes(folder.File(std::string("apart-") + frame + ".png"));
    EXPECT_FALSE(want.empty());
    EXPECT_TRUE(Bytes(folder.File(std::string("joined-") + frame + ".png")) == want) << frame;
    EXPECT_TRUE(Bytes(folder.File(std::string("short-") + frame + ".png")) == want) << frame;
  }
}

TEST(Authoring, VersionNamesToolAndModule) {
  ScratchFolder folder;
  const ToolRun run = RunTessera({"--version"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = run.OutLines();
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_EQ(lines[0], std::string("tessera ") + TESSERA_VERSION);
  EXPECT_EQ(lines[1].rfind("module ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("tessera."), std::string::npos) << "names the module file: " << lines[1];
  EXPECT_NE(lines[1].find(": version 1, 9 effects"), std::string::npos) << lines[1];
}

// Piped, list prints the records alone so that scripts keep reading them; on a terminal,
// or with --header, a first line names the fields.
TEST(Authoring, ListHeaderOnATerminalOrWhenAsked) {
  ScratchFolder folder;
  const std::string header = "symbol\tdisplay name\tset name\tchanges alpha\n";
  const ToolRun plain = RunTessera({"list"}, folder.Path());
  const ToolRun headed = RunTessera({"list", "--header"}, folder.Path());
  RunSetup onTerminal;
  onTerminal.terminalOutput = true;
  const ToolRun terminal = RunTessera({"list"}, folder.Path(), onTerminal);
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(headed.status, 0);
  ASSERT_EQ(terminal.status, 0) << terminal.err;
  EXPECT_EQ(plain.out.rfind("rgb\t", 0), 0u);
  EXPECT_EQ(headed.out, header + plain.out);
  EXPECT_EQ(terminal.out, header + plain.out);
}

}  // namespace
}  // namespace tessera::testing
