// Readers of option values; each throws UsageError naming the option and the value.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "interface/rect.h"

namespace tessera::cli {

// A decimal integer (optional sign) within [low, high].
std::int32_t ParseInteger(const std::string& option, const std::string& text, std::int64_t low,
                          std::int64_t high);

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
// "WxH", each side 1 to maxSide.
Size ParseSize(const std::string& option, const std::string& text, std::int32_t maxSide);

// "RRGGBB" in hexadecimal: red, green, blue.
std::array<std::uint8_t, 3> ParseColour(const std::string& option, const std::string& text);

// "L,T,R,B": four integers.
Rect ParseEdges(const std::string& option, const std::string& text);

}  // namespace tessera::cli
