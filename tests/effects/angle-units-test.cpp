// Angle steps to and from degrees and radians, and the interpolation decision.
#include <gtest/gtest.h>

#include <cstdint>

#include "effects/geometric/angle-units.h"
#include "effects/geometric/sampling-decision.h"

namespace tessera {
namespace {

TEST(AngleUnits, DegreesToStepsTruncatesTowardZero) {
  struct Case {
    std::int32_t degrees, steps;
  };
  const Case cases[] = {
      {90, 64}, {45, 32}, {1, 0}, {-1, 0}, {-2, -1}, {360, 256}, {720, 512}, {-90, -64},
      {87190, 62001},                     // lands on the no-value marker
      {4194304, 2982616},                 // 2^22: 2^30 / 360, the product still fits
      {16777216, 0},                      // 2^24 * 256 wraps to 0 in 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(DegreesToSteps(c.degrees), c.steps) << c.degrees;
}

TEST(AngleUnits, StepsToDegreesShiftsDown) {
  struct Case {
    std::int32_t steps, degrees;
  };
  const Case cases[] = {{64, 90}, {32, 45}, {0, 0}, {-1, -2}, {1, 1}, {512, 720}, {-64, -90}, {255, 358}};
  for (const Case& c : cases) EXPECT_EQ(StepsToDegrees(c.steps), c.degrees) << c.steps;
}

TEST(AngleUnits, RadiansGoInThroughTwoPiAndComeOutThroughPi) {
  EXPECT_EQ(RadiansToSteps(3.14159), 127);
  EXPECT_EQ(RadiansToSteps(6.283185307), 256);
  EXPECT_EQ(RadiansToSteps(-1.0), static_cast<std::int32_t>(-256.0 / 6.283185307));
  EXPECT_EQ(RadiansToSteps(1e300), INT32_MIN);  // out of range: the x86 answer
  EXPECT_DOUBLE_EQ(StepsToRadians(64), 128 * 3.141592654 / 256.0);
  EXPECT_EQ(StepsToRadians(64), (64.0 + 64.0) * 3.141592654 / 256.0);
  EXPECT_EQ(StepsToRadians(-3), -6.0 * 3.141592654 / 256.0);
}

// The decision over a few frames: (done, interpolation, counter before) -> (answer, after).
TEST(SamplingDecision, FollowsSettingRestAndOneShot) {
  struct Case {
    std::int32_t done, interpolation, before;
    bool answer;
    std::int32_t after;
  };
  const Case cases[] = {
      {0, 0, 0, false, 0}, {1, 0, 0, false, 0}, {0, 1, 0, true, 0},  {1, 1, 0, true, 0},
      {0, 2, 0, false, 0}, {1, 2, 0, true, 0},  {0, 0, 1, true, 0},  {0, 7, 0, false, 0},
      {1, 7, 1, true, 0},  {0, -1, 0, false, 0},
  };
  for (const Case& c : cases) {
    std::int32_t counter = c.before;
    EXPECT_EQ(UseInterpolation(c.done, c.interpolation, counter), c.answer)
        << c.done << " " << c.interpolation << " " << c.before;
    EXPECT_EQ(counter, c.after);
  }
}

TEST(SamplingDecision, OneShotGivesExactlyOneInterpolatedFrame) {
  std::int32_t counter = 1;  // InterpolateNow, however often it was called
  EXPECT_TRUE(UseInterpolation(0, kInterpolateNever, counter));
  EXPECT_FALSE(UseInterpolation(0, kInterpolateNever, counter));
  EXPECT_FALSE(UseInterpolation(1, kInterpolateNever, counter));
}

}  // namespace
}  // namespace tessera
