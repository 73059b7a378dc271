// The linear timeline of Mosaic and Line Skip, linked directly.
#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

#include "effects/pattern/linear-pass.h"

namespace tessera {
namespace {

TEST(LinearPass, ASpeedJustBelowItsQuotientNeverReachesTheEnd) {
  // 10 / 3 as a float is 3.33333325..., so three frames reach 9.99999976 and truncate to 9.
  const float speed = LinearSpeed(11, 1, 3);
  EXPECT_LT(static_cast<double>(speed), 10.0 / 3.0);
  const std::int32_t want[] = {0, 3, 6, 9};
  for (std::int32_t frame = 0; frame <= 3; ++frame) EXPECT_EQ(LinearPosition(speed, frame), want[frame]);
}

TEST(LinearPass, PositionsTruncateTowardZero) {
  const float down = LinearSpeed(-10, 0, 4);  // -2.5 per frame
  EXPECT_EQ(LinearPosition(down, 1), -2);
  EXPECT_EQ(LinearPosition(down, 3), -7);
  EXPECT_EQ(LinearPosition(1.0f, 7), 7);
  EXPECT_EQ(LinearPosition(0.0f, INT32_MAX), 0);
  // Past the 32-bit range the conversion gives the machine's answer, INT32_MIN.
  EXPECT_EQ(LinearPosition(3.0e9f, 2), INT32_MIN);
}

TEST(LinearPass, PassLengths) {
  struct Case {
    std::int32_t in, want;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {30, 30}, {-1, 1}, {-12, 12}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MAX}};
  for (const Case& c : cases) EXPECT_EQ(PassLength(c.in), c.want) << c.in;
}

}  // namespace
}  // namespace tessera
