#include "cli/palette-file.h"

#include <sstream>

#include "cli/image-files.h"
#include "cli/option-values.h"
#include "cli/read-limits.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

constexpr int kChannels = 3;
constexpr int kMaxChannel = 255;
constexpr char kComment = '#';

}  // namespace

host::PaletteEntries ReadPaletteFile(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path, kMaxPaletteFileBytes);
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  host::PaletteEntries entries{};
  int count = 0;
  int lineNumber = 0;
  std::string line;
  while (std::getline(text, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    std::string channels[kChannels];
    int n = 0;
    while (words >> word) {
      if (n == 0 && word[0] == kComment) break;
      if (n == kChannels) throw UsageError(path + " line " + std::to_string(lineNumber) + ": more than 'R G B'");
      channels[n++] = word;
    }
    if (n == 0) continue;
    const std::string where = path + " line " + std::to_string(lineNumber);
    if (n != kChannels) throw UsageError(where + ": expected 'R G B'");
    if (count == InversePalette::kMaxEntries)
      throw UsageError(where + ": more than " + std::to_string(InversePalette::kMaxEntries) + " colours");
    for (int c = 0; c < kChannels; ++c)
      entries[static_cast<std::size_t>(count) * InversePalette::kEntrySize + c] =
          static_cast<std::uint8_t>(ParseInteger(where, channels[c], 0, kMaxChannel));
    ++count;
  }
  if (count != InversePalette::kMaxEntries)
    throw UsageError(path + ": " + std::to_string(count) + " colours, expected " +
                     std::to_string(InversePalette::kMaxEntries));
  return entries;
}

}  // namespace tessera::cli
