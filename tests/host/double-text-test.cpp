// The strtod and printf forms of double text against from_chars and to_chars: the browser
// build (libc++) uses the former, every other build the latter, and both must write and
// read the same text.
#include "host/double-text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace tessera::host {
namespace {

// Checks the printf and strtod conversions by using the standard library's to_chars and from_chars
// as the reference. Writing is tested on random bit patterns, on ordinary ratios and on edge
// values, all through one helper that compares the text and then reads it back. Reading is also
// tested on text at the limits of what from_chars accepts, where both must accept or refuse alike.
std::string ToChars(double value) {
  char text[64];
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

// Copies the bytes, since reading an integer through a double pointer would be undefined
// behaviour.
double FromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

class DoubleText : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    // Skipping in SetUp keeps the test bodies from running on Windows.
    GTEST_SKIP() << "msvcrt's strtod and printf are not the ones the browser build uses";
#endif
  }

  // A failed ASSERT leaves only this helper, so the calling loop goes on to its next value.
  static void ExpectSameText(double value) {
    const std::string expected = ToChars(value);
    ASSERT_EQ(ShortestDoubleByPrintf(value), expected) << "bits of the double: " << std::hexfloat << value;
    double read = 0;
    ASSERT_TRUE(ReadDoubleByStrtod(expected.data(), expected.data() + expected.size(), &read)) << expected;
    // This comparison treats 0.0 and -0.0 as equal; the sign is covered by the text comparison
    // above and by the byte comparison in the last test.
    ASSERT_EQ(read, value) << expected;
  }
};

TEST_F(DoubleText, WritesAndReadsRandomBitPatternsAsTheStandardLibraryDoes) {
  std::mt19937_64 random(20261223);
  for (int i = 0; i < 20000; ++i) {
    const double value = FromBits(random());
    // Infinities and NaNs are passed over; they make up about one bit pattern in 2048.
    if (std::isfinite(value)) ExpectSameText(value);
  }
}

TEST_F(DoubleText, WritesAndReadsWhatAuthorsTypeAsTheStandardLibraryDoes) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 4000; ++i) {
    // The divisor runs from 1 to 1000, so it is never zero.
    const double ratio = static_cast<double>(random() % 2000000) / static_cast<double>(1 + random() % 1000);
    ExpectSameText(ratio);
    ExpectSameText(-ratio);
    ExpectSameText(std::round(ratio));
    ExpectSameText(ratio * 1e15);
    ExpectSameText(ratio / 1e9);
  }
}

// The shorter form wins and a tie goes to fixed: 100000 becomes "1e+05", but 0.001 stays "0.001"
// because "1e-03" is just as long.
TEST_F(DoubleText, PicksFixedOrScientificByLengthAtTheEdges) {
  const double limits = std::numeric_limits<double>::max();
  for (double value : {0.0, -0.0, 1.0, 0.5, 100000.0, 1234567.0, 0.0001, 0.001, 1.5e-5, 1e21, 1e22, 1e23,
                       123456789012.0, 12345678901234567890.0, 9007199254740993.0, 1e300, limits, -limits,
                       std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 0.1, 0.2 + 0.1})
    ExpectSameText(value);
}

TEST_F(DoubleText, RefusesWhatFromCharsRefuses) {
  // strtod by itself would take a leading space, a plus sign or hexadecimal; from_chars does not.
  for (const char* text : {"1e-400", "2e-324", "1e309", "1.7976931348623159e308", "1e99999", "-1e309", "",
                           "+1", "-", ".", "e5", "1e", "1e+", "0x10", "1.5 ", " 1.5", "1..5"}) {
    double standard = 0;
    const std::from_chars_result read = std::from_chars(text, text + std::strlen(text), standard);
    // Accepted means read to the end: for "0x10" from_chars succeeds but stops after the 0.
    const bool accepted = read.ec == std::errc() && read.ptr == text + std::strlen(text);
    double value = 0;
    EXPECT_EQ(ReadDoubleByStrtod(text, text + std::strlen(text), &value), accepted) << "'" << text << "'";
  }
  // 3e-324 still rounds up to the smallest subnormal, whereas 2e-324 above rounds to zero and is
  // refused.
  for (const char* text : {"3e-324", "4.9e-324", "0e999999", "-0.0", "1.", ".5", "-.5", "1.7976931348623157e308"}) {
    double standard = 0;
    std::from_chars(text, text + std::strlen(text), standard);
    // Starts at 1 so that a result left unwritten can't pass for one of the zeros.
    double value = 1;
    ASSERT_TRUE(ReadDoubleByStrtod(text, text + std::strlen(text), &value)) << text;
    // Compares bytes, so that "-0.0" has to keep its sign.
    EXPECT_EQ(std::memcmp(&value, &standard, sizeof value), 0) << text;
  }
}

}  // namespace
}  // namespace tessera::host
