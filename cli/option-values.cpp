/*
 * Turns the text of command-line values into numbers, sizes, colours and rectangles. Sizes and
 * rectangles are first cut at their separator and the pieces then go through ParseInteger, which
 * so holds the syntax and range rules for them; colours are read two hexadecimal digits at a time.
 * Text that does not fit ends in Malformed, which gives the messages one wording.
 */
#include "cli/option-values.h"

#include <charconv>
#include <limits>
#include <vector>

#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

constexpr int kHexBase = 16;
constexpr std::size_t kColourDigits = 6;
constexpr std::size_t kDigitsPerChannel = 2;
constexpr std::size_t kEdgeCount = 4;

[[noreturn]] void Malformed(const std::string& option, const std::string& text, const std::string& wanted) {
  throw UsageError(option + ": '" + text + "' is not " + wanted);
}

// Starts with one empty part, so empty text yields one part and a trailing separator an empty last
// one: "4," gives "4" and "", and ParseInteger then refuses the empty piece.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

}  // namespace

std::int32_t ParseInteger(const std::string& option, const std::string& text, std::int64_t low,
                          std::int64_t high) {
  const std::string wanted =
      "an integer from " + std::to_string(low) + " to " + std::to_string(high);
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes '-' but not '+'.
  if (end - begin > 1 && begin[0] == '+' && begin[1] != '-') ++begin;
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // The stop test refuses trailing characters: "12x" reads as 12 but stops before the x. A number
  // too large for 64 bits comes back as an error.
  if (text.empty() || error != std::errc() || stop != end) Malformed(option, text, wanted);
  if (value < low || value > high) Malformed(option, text, wanted);
  // The narrowing keeps the value as long as low and high lie within 32 bits, which is up to the
  // caller.
  return static_cast<std::int32_t>(value);
}

Size ParseSize(const std::string& option, const std::string& text, std::int32_t maxSide) {
  const std::vector<std::string> sides = Split(text, 'x');
  if (sides.size() != 2) Malformed(option, text, "a size WxH");
  return {ParseInteger(option + " width", sides[0], 1, maxSide),
          ParseInteger(option + " height", sides[1], 1, maxSide)};
}

std::array<std::uint8_t, 3> ParseColour(const std::string& option, const std::string& text) {
  if (text.size() != kColourDigits) Malformed(option, text, "a colour RRGGBB");
  std::array<std::uint8_t, 3> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const char* begin = text.data() + i * kDigitsPerChannel;
    unsigned value = 0;
    // ff8000 gives 255, 128, 0. An unsigned target takes no minus sign, so "-1" fails, and the
    // stop test refuses a pair such as "1g".
    const auto [stop, error] = std::from_chars(begin, begin + kDigitsPerChannel, value, kHexBase);
    if (error != std::errc() || stop != begin + kDigitsPerChannel) Malformed(option, text, "a colour RRGGBB");
    rgb[i] = static_cast<std::uint8_t>(value);
  }
  return rgb;
}

Rect ParseEdges(const std::string& option, const std::string& text) {
  const std::vector<std::string> parts = Split(text, ',');
  if (parts.size() != kEdgeCount) Malformed(option, text, "a rectangle L,T,R,B");
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  std::int32_t edges[kEdgeCount];
  for (std::size_t i = 0; i < kEdgeCount; ++i) edges[i] = ParseInteger(option, parts[i], kLow, kHigh);
  return Rect(edges[0], edges[1], edges[2], edges[3]);
}

}  // namespace tessera::cli
