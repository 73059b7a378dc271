// One quadrant's twist sums: the whole angle at the centre, nothing on the box's edge rows
// and columns, a quarter half way along both axes, the full row angle on a 1-pixel-wide
// sprite, and angles of any size reduced only when they index the table.
#include <gtest/gtest.h>

#include <cstdint>

#include "effects/geometric/swirl-twist.h"

namespace tessera {
namespace {

// The lower-right quadrant of a box of half sizes hw, hh starts on the centre pixel and
// walks away from it (signs -1, -1); the upper-left one starts on the box's corner.
std::int32_t IndexAt(std::int32_t angle, std::int32_t hw, std::int32_t hh, std::int32_t rowDistance,
                     std::int32_t columnDistance, std::int32_t rows, std::int32_t columns, std::int32_t sign) {
  QuadrantTwist twist(angle, hw, hh, rowDistance, sign);
  for (std::int32_t r = 0; r < rows; ++r) twist.NextRow();
  twist.BeginRow(columnDistance, sign);
  for (std::int32_t c = 0; c < columns; ++c) twist.NextColumn();
  return twist.Index();
}

TEST(QuadrantTwistTest, PyramidLandmarks) {
  struct Case {
    const char* what;
    std::int32_t angle, hw, hh, rowDistance, columnDistance, rows, columns, sign;
    std::int32_t index;
  };
  const Case cases[] = {
      {"centre, -64", -64, 8, 8, 0, 0, 0, 0, -1, 192},
      {"centre, 100", 100, 10, 5, 0, 0, 0, 0, -1, 100},
      {"top-left corner of an even box", -64, 8, 8, 8, 8, 0, 0, 1, 0},
      {"edge row, centre column", -64, 8, 8, 8, 0, 0, 0, -1, 0},
      {"half way down and across: a quarter", -64, 8, 8, 0, 0, 4, 4, -1, 256 - 16},
      {"half way, walking in from the corner", 64, 8, 8, 8, 8, 4, 4, 1, 16},
      {"1 pixel wide: the row's whole angle", 90, 1, 6, 0, 0, 3, 0, -1, 45},
      {"two full turns at the centre", 512, 4, 4, 0, 0, 0, 0, -1, 0},
      {"two and a quarter turns", 576, 4, 4, 0, 0, 0, 0, -1, 64},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IndexAt(c.angle, c.hw, c.hh, c.rowDistance, c.columnDistance, c.rows, c.columns, c.sign), c.index)
        << c.what;
}

TEST(QuadrantTwistTest, HugeTwistsStayInTheTable) {
  for (std::int32_t angle : {INT32_MAX, INT32_MIN, 1 << 30, -(1 << 28)}) {
    const std::int32_t k = IndexAt(angle, 3, 3, 0, 0, 1, 1, -1);
    EXPECT_GE(k, 0);
    EXPECT_LT(k, kAngleSteps);
  }
}

TEST(QuadrantTwistTest, HalvesRoundUp) {
  EXPECT_EQ(HalfRoundedUp(1), 1);
  EXPECT_EQ(HalfRoundedUp(2), 1);
  EXPECT_EQ(HalfRoundedUp(7), 4);
  EXPECT_EQ(HalfRoundedUp(INT32_MAX), 1 << 30);
}

}  // namespace
}  // namespace tessera
