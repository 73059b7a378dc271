// The help texts as the module carries them, read from the source tree: a help file's
// lines ended by carriage returns, without a final line break; and the file the resource
// list names for a help text id.
#pragma once

#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tessera::testing {

inline std::string SourceFile(const std::string& relative) {
  std::ifstream file(std::string(TESSERA_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream body;
  body << file.rdbuf();
  return body.str();
}

inline bool SourceFileExists(const std::string& relative) {
  return std::ifstream(std::string(TESSERA_SOURCE_DIR) + "/" + relative, std::ios::binary).good();
}

// A help file (resources/help/NAME.txt, say) as the module answers it.
inline std::string HelpFileAsCarried(const std::string& relative) {
  std::string help = std::regex_replace(SourceFile(relative), std::regex("\r\n"), "\n");
  if (!help.empty() && help.back() == '\n') help.pop_back();
  for (char& c : help)
    if (c == '\n') c = '\r';
  return help;
}

// The resource list's file for help text `id`, as the module carries it.
inline std::string HelpResource(std::int32_t id) {
  const std::string all = SourceFile("resources/CMakeLists.txt");
  const std::regex entry("\"MDESCRIBE:" + std::to_string(id) + ":([^:]+):text\"");
  std::smatch m;
  if (!std::regex_search(all, m, entry)) return "(no resource " + std::to_string(id) + ")";
  return HelpFileAsCarried("resources/" + m[1].str());
}

// Whether `help`, as an instance answers it, is the help file `file` (as carried): the build
// writes the table of properties from the description beside the file in place of its
// @PROPERTIES@ line; everything else is the file's text.
inline ::testing::AssertionResult IsHelpOf(const std::string& help, const std::string& file) {
  const std::string mark = "@PROPERTIES@";
  const std::string table = "  name";
  const std::size_t at = file.find(mark);
  if (at == std::string::npos) {
    if (help == file) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the help text is not the file's:\n" << help << "\n---\n" << file;
  }
  const std::string before = file.substr(0, at), after = file.substr(at + mark.size());
  if (help.size() < before.size() + after.size())
    return ::testing::AssertionFailure() << "the help text is shorter than the file's text around " << mark;
  if (help.compare(0, before.size(), before) != 0)
    return ::testing::AssertionFailure() << "the help text differs from the file's before " << mark;
  if (help.compare(help.size() - after.size(), after.size(), after) != 0)
    return ::testing::AssertionFailure() << "the help text differs from the file's after " << mark;
  if (help.compare(before.size(), table.size(), table) != 0)
    return ::testing::AssertionFailure() << mark << " is not replaced by a table beginning \"" << table << "\"";
  return ::testing::AssertionSuccess();
}

}  // namespace tessera::testing
