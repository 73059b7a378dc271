// Line Skip's pattern and its band walk, linked directly.
#include <climits>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "effects/pattern/line-pattern.h"

namespace tessera {
namespace {

// The walk as a string, one letter per row: s skipped, d drawn.
std::string Walk(const LinePattern& p, std::int32_t top, std::int32_t rows) {
  // Row numbers passed to the callbacks count from the start of the region, not of the
  // destination, so next begins at 0 whatever top is.
  std::string out;
  std::int32_t next = 0;
  // Makes one callback per letter. The letter is captured by value because the parameter is gone
  // once band returns; out and next are shared by both callbacks, which lets the order be checked
  // across skipped and drawn bands.
  const auto band = [&](char letter) {
    return [&out, &next, letter](std::int32_t first, std::int32_t count) {
      EXPECT_EQ(first, next) << "bands follow each other";
      EXPECT_GT(count, 0) << "no empty bands";
      out.append(static_cast<std::size_t>(count), letter);
      next = first + count;
    };
  };
  ForEachBand(p, top, rows, band('s'), band('d'));
  return out;
}

TEST(LinePattern, WalksTheWorkedExamples) {
  struct Case {
    const char* name;
    LinePattern p;
    std::int32_t top, rows;
    const char* want;
  };
  // The pattern's fields are draw, skip, offset, in that order. The walk starts at phase (top +
  // offset) mod (skip + draw), with the skipped rows first in each period.
  const Case cases[] = {
      {"no skipped lines", {1, 0, 0}, 3, 6, "dddddd"},
      {"every other line, even rows skipped", {1, 1, 0}, 0, 6, "sdsdsd"},
      {"offset 1 swaps them", {1, 1, 1}, 0, 6, "dsdsds"},
      {"odd top keeps the rows of the destination", {1, 1, 0}, 3, 4, "dsds"},
      // Phase 7 mod 5 = 2 = skip: the region starts at a drawn band.
      {"skip 2 draw 3 from row 7", {3, 2, 0}, 7, 10, "dddssdddss"},
      // Phase 9 mod 5 = 4: inside a drawn band with 3 - (4 - 2) = 1 row left.
      {"skip 2 draw 3 from row 9", {3, 2, 0}, 9, 7, "dssddds"},
      // Remainder -3: 2 - (-3) = 5 rows to skip, then the pattern.
      {"negative offset", {3, 2, -3}, 0, 12, "sssssdddssdd"},
      {"negative offset, row on past zero", {3, 2, -3}, 4, 6, "sdddss"},
      {"region shorter than the first band", {2, 5, 0}, 0, 3, "sss"},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.p, c.top, c.rows), c.want) << c.name;
}

TEST(LinePattern, AgreesWithTheRowRuleForLineNumbersFromZero) {
  for (std::int32_t skip = 0; skip <= 4; ++skip) {
    for (std::int32_t draw = 1; draw <= 4; ++draw) {
      for (std::int32_t offset = -6; offset <= 9; ++offset) {
        // Starts where top + offset reaches 0, for example at row 6 for offset -6, because below
        // that the C++ remainder is negative or zero.
        for (std::int32_t top = offset < 0 ? -offset : 0; top <= 12; ++top) {
          const LinePattern p{draw, skip, offset};
          const std::string walk = Walk(p, top, 17);
          // Stops here on a wrong length, since the loop below indexes all 17 rows. The longest
          // period is 8, so 17 rows span at least two whole periods.
          ASSERT_EQ(walk.size(), 17u);
          for (std::int32_t i = 0; i < 17; ++i) {
            const bool skipped = (top + i + offset) % (skip + draw) < skip;
            EXPECT_EQ(walk[static_cast<std::size_t>(i)] == 's', skipped)
                << "skip " << skip << " draw " << draw << " offset " << offset << " row " << top + i;
            EXPECT_EQ(IsSkippedRow(p, top + i), skipped);
          }
        }
      }
    }
  }
}

// Rows 0 to 2 are lines -3 to -1, whose remainders are never positive and so lie below skip.
TEST(LinePattern, NegativeLineNumbersAreSkippedByTheRowRule) {
  const LinePattern p{3, 2, -3};
  for (std::int32_t row = 0; row < 3; ++row) EXPECT_TRUE(IsSkippedRow(p, row)) << row;
  EXPECT_TRUE(IsSkippedRow(p, 4));   // line 1: 1 mod 5 < 2
  EXPECT_FALSE(IsSkippedRow(p, 5));  // line 2
}

// Draw is raised to at least 1 and skip to at least 0, which keeps the period from being 0 as a
// divisor.
TEST(LinePattern, LimitsAndExtremeValues) {
  const LinePattern limited = PatternOf(-4, -9, 5);
  EXPECT_EQ(limited.draw, 1);
  EXPECT_EQ(limited.skip, 0);
  EXPECT_EQ(limited.offset, 5);
  const LinePattern zero = PatternOf(0, 0, 0);
  EXPECT_EQ(PeriodOf(zero), 1);

  // Sums past 32 bits neither overflow nor stall the walk.
  const LinePattern huge{INT32_MAX, INT32_MAX, INT32_MIN};
  // The first line is INT32_MAX + INT32_MIN = -1, so the skipped band outlasts the region and is
  // cut to 4 rows.
  EXPECT_EQ(Walk(huge, INT32_MAX, 4), "ssss");
  EXPECT_EQ(Walk({INT32_MAX, 0, INT32_MAX}, INT32_MAX, 3), "ddd");
  // The period is 2^31 and the phase 2^31 - 1 equals skip, so the single drawn row comes first.
  EXPECT_EQ(Walk({1, INT32_MAX, 0}, INT32_MAX, 3), "dss");
  EXPECT_TRUE(IsSkippedRow(huge, INT32_MIN));
}

}  // namespace
}  // namespace tessera
