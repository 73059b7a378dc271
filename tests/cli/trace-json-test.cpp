// Trace lines are valid JSON whatever bytes a text holds: well-formed UTF-8 is kept, control
// characters become \u00XX and each byte of anything else \ufffd.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

struct TextCase {
  const char* name;
  std::string text;      // inside a Lingo string of --props
  std::string written;   // as the trace writes it
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

const TextCase kTexts[] = {
    {"plain", "abc", "abc"},
    {"two_byte_utf8", "caf\xc3\xa9", "caf\xc3\xa9"},
    {"four_byte_utf8", "\xf0\x9f\x8e\xa8", "\xf0\x9f\x8e\xa8"},
    {"lone_continuation", "a\x80z", "a\\ufffdz"},
    {"invalid_lead", "\xff\xfe", "\\ufffd\\ufffd"},
    {"cut_sequence", "\xe2\x82", "\\ufffd\\ufffd"},
    {"overlong_slash", "\xc0\xaf", "\\ufffd\\ufffd"},
    {"surrogate", "\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},
    {"past_the_last_code_point", "\xf4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},
    {"control", "a\x01z", "a\\u0001z"},
    {"backslash", "a\\z", "a\\\\z"},
};

class TraceText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TraceText, IsEscapedIntoValidJson) {
  ScratchFolder folder;
  const TextCase& c = GetParam();
  const ToolRun run = RunTessera({"render", "rgb", "--props", "[#title: \"" + c.text + "\"]", "--trace"}, folder.Path());
  ASSERT_FALSE(run.OutLines().empty()) << run.err;
  const std::string expected = "\"props\":\"[#title: \\\"" + c.written + "\\\"]\"";
  std::string setParams;
  for (const std::string& line : run.OutLines())
    if (line.find("\"call\":\"SetParams\"") != std::string::npos) setParams = line;
  EXPECT_NE(setParams.find(expected), std::string::npos) << setParams;
}

INSTANTIATE_TEST_SUITE_P(Tool, TraceText, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessera::testing
