// The tool's own inputs: the input's first byte picks a reader and the rest is what it
// reads: a sprite or stage file through the PNG reader, a palette file, Lingo text through
// the host's parser (a literal, then a call), or the words after `tessera render`, one per
// line. Bad input must end in the reader's UsageError (or the parser's error), never in a
// crash, another exception or a sanitizer report; what is read must hold together.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/image-files.h"
#include "cli/palette-file.h"
#include "cli/render-options.h"
#include "cli/usage-error.h"
#include "fuzz/fuzz-session.h"
#include "host/lingo-parser.h"
#include "host/lingo-value.h"

namespace {

using namespace tessera;

enum Reader { kPng, kPalette, kLingo, kRenderWords, kReaders };

// Smaller than the tool's side limit, so that a valid header of a huge image costs an input
// little; the limit's own branch is the same.
constexpr std::int32_t kFuzzMaxSide = 512;

// The readers take paths, as the tool gives them: each input is written to one file first.
const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/tessera-fuzz-inputs-" +
           std::to_string(getpid());
  }();
  return path;
}

std::string WriteScratch(std::string_view bytes) {
  std::ofstream(ScratchPath(), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return ScratchPath();
}

void ReadPng(std::string_view bytes) {
  try {
    const host::RgbaPicture p = cli::ReadPng(WriteScratch(bytes), kFuzzMaxSide);
    FUZZ_CHECK(p.width > 0 && p.height > 0 && p.width <= kFuzzMaxSide && p.height <= kFuzzMaxSide,
               "a PNG read as " + std::to_string(p.width) + "x" + std::to_string(p.height));
    FUZZ_CHECK(p.rgba.size() == static_cast<std::size_t>(p.width) * p.height * host::kRgbaBytes,
               "a picture's bytes do not match its size");
  } catch (const cli::UsageError&) {
  }
}

void ReadPalette(std::string_view bytes) {
  try {
    cli::ReadPaletteFile(WriteScratch(bytes));
  } catch (const cli::UsageError&) {
  }
}

// What the parser reads, printed, reads again as the same text.
void ReadLingo(std::string_view text) {
  const host::LingoResult<host::LingoValue> value = host::ParseLingo(text);
  if (value.ok()) {
    const std::string printed = host::ToLingo(value.value());
    const host::LingoResult<host::LingoValue> again = host::ParseLingo(printed);
    FUZZ_CHECK(again.ok(), "the printed form " + printed + " does not read: " + host::Describe(again.error()));
    FUZZ_CHECK(host::ToLingo(again.value()) == printed, "the printed form " + printed + " reads differently");
  } else {
    FUZZ_CHECK(value.error().column >= 1 && value.error().column <= text.size() + 1,
               "error column " + std::to_string(value.error().column) + " of " + std::to_string(text.size()));
  }
  host::ParseLingoCall(text);
}

void ReadRenderWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      words.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  try {
    cli::ParseRenderOptions(words);
  } catch (const cli::UsageError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % kReaders) {
    case kPng: ReadPng(rest); break;
    case kPalette: ReadPalette(rest); break;
    case kLingo: ReadLingo(rest); break;
    default: ReadRenderWords(rest); break;
  }
  return 0;
}
