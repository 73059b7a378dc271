#include "host/double-text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tessera::host {
namespace {

// 17 significant digits always read back to the same double.
constexpr int kMaxSignificantDigits = 17;
constexpr std::size_t kTextCapacity = 400;  // the longest fixed form: 309 digits and a sign

// What from_chars takes: no leading '+', no spaces, hexadecimal, infinities or NaN.
bool PlainDecimal(const std::string& text) {
  return !text.empty() && text[0] != '+' && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
}

bool NonZeroMantissa(const std::string& text) {
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

}  // namespace

bool ReadDoubleByStrtod(const char* first, const char* last, double* value) {
  const std::string text(first, last);
  if (!PlainDecimal(text)) return false;
  // Plain decimal digits read alike in every locale that keeps '.' as the point, as the C
  // locale of these programs does.
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return false;
  if (std::isinf(read) || (read == 0 && NonZeroMantissa(text))) return false;
  *value = read;
  return true;
}

std::string ShortestDoubleByPrintf(double value) {
  char text[kTextCapacity];
  int digits = 1;
  for (; digits < kMaxSignificantDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  const std::string scientific = text;
  const std::size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const bool negative = value < 0;

  // The significant digits alone, then placed round the decimal point.
  std::string significant;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (scientific[i] != '.') significant += scientific[i];
  std::string fixed = negative ? "-" : "";
  if (exponent >= digits - 1) {
    // A whole number: its exact digits, which read back as well as any.
    std::snprintf(text, sizeof text, "%.0f", value);
    fixed = text;
  } else if (exponent >= 0) {
    fixed += significant.substr(0, exponent + 1) + "." + significant.substr(exponent + 1);
  } else {
    fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
  }
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

#if !defined(_LIBCPP_VERSION)

bool ReadDouble(const char* first, const char* last, double* value) {
  const std::from_chars_result read = std::from_chars(first, last, *value);
  return read.ec == std::errc() && read.ptr == last;
}

std::string ShortestDouble(double value) {
  char text[32];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

#else

bool ReadDouble(const char* first, const char* last, double* value) { return ReadDoubleByStrtod(first, last, value); }

std::string ShortestDouble(double value) { return ShortestDoubleByPrintf(value); }

#endif

}  // namespace tessera::host
