#include "cli/byte-sizes.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

constexpr std::uint64_t kUnit = 1024;

struct Suffix {
  char letter;
  int power;  // of kUnit
};
constexpr Suffix kSuffixes[] = {{'K', 1}, {'M', 2}, {'G', 3}};
constexpr const char* kUnitNames[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};

}  // namespace

std::uint64_t ParseByteSize(const std::string& option, const std::string& text, std::uint64_t low) {
  const auto malformed = [&] {
    return UsageError(option + ": '" + text + "' is not a size such as 512M or 2G (at least " +
                      DescribeBytes(low) + ")");
  };
  std::uint64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (text.empty() || error != std::errc() || stop == begin) throw malformed();
  int power = 0;
  if (stop != end) {
    if (end - stop != 1) throw malformed();
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*stop)));
    for (const Suffix& s : kSuffixes)
      if (s.letter == letter) power = s.power;
    if (power == 0) throw malformed();
  }
  for (int i = 0; i < power; ++i) {
    if (value > std::numeric_limits<std::uint64_t>::max() / kUnit) throw malformed();
    value *= kUnit;
  }
  if (value < low) throw malformed();
  return value;
}

std::string DescribeBytes(std::uint64_t bytes) {
  std::size_t unit = 0;
  double amount = static_cast<double>(bytes);
  while (amount >= kUnit && unit + 1 < std::size(kUnitNames)) {
    amount /= kUnit;
    ++unit;
  }
  char text[32];
  if (unit == 0 || amount == static_cast<double>(static_cast<std::uint64_t>(amount)))
    std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(amount), kUnitNames[unit]);
  else
    std::snprintf(text, sizeof text, "%.1f %s", amount, kUnitNames[unit]);
  return text;
}

}  // namespace tessera::cli
