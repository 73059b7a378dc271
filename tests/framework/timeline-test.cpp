/*
 * Checks the timeline's ease curve and frame stepping against tabulated runs. FitEaseProfile first
 * cuts the ease lengths to the pass and derives speed and accelerations; EasedPosition then turns
 * that profile and a frame number into a whole position. StepFrame is independent of both and
 * keeps its state in the caller's variables.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/timeline.h"

namespace tessera {
namespace {

struct EaseCase {
  const char* name;
  std::int32_t numFrames, distance, easeIn, easeOut;
  std::int32_t fittedIn, fittedOut, cruise;
  float speed, accelIn, accelOut;
  std::vector<std::int32_t> positions;  // frames 0, 1, ...
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, FitsTheProfileAndTruncatesEachStep) {
  const EaseCase& c = GetParam();
  // FitEaseProfile rewrites these lengths and fills in the cruise. In the "eased" case the speed
  // is 100 / (6 + (2 + 2) / 2) = 12.5 and each acceleration 12.5 / 2 = 6.25.
  EaseFrames frames{c.easeIn, c.easeOut, 0};
  EaseProfile profile;
  FitEaseProfile(c.numFrames, c.distance, frames, profile);
  EXPECT_EQ(frames.easeIn, c.fittedIn);
  EXPECT_EQ(frames.easeOut, c.fittedOut);
  EXPECT_EQ(frames.cruise, c.cruise);
  EXPECT_FLOAT_EQ(profile.speed, c.speed);
  EXPECT_FLOAT_EQ(profile.accelIn, c.accelIn);
  EXPECT_FLOAT_EQ(profile.accelOut, c.accelOut);
  // Positions truncate towards zero, not downwards: at speed -2.5, frame 3 lies at -7.5 and
  // answers -7.
  for (std::size_t f = 0; f < c.positions.size(); ++f)
    EXPECT_EQ(EasedPosition(profile, frames, static_cast<std::int32_t>(f)), c.positions[f]) << c.name << " frame " << f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EaseTest,
    ::testing::Values(
        EaseCase{"linear", 10, 100, 0, 0, 0, 0, 10, 10.0f, 0.0f, 0.0f, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        // The ease-in's truncation (12.5 to 12) is never made up: the pass ends at 99.
        EaseCase{"eased", 10, 100, 2, 2, 2, 2, 6, 12.5f, 6.25f, 6.25f, {0, 3, 12, 24, 37, 49, 62, 74, 87, 96, 99}},
        EaseCase{"ease-in longer than the pass", 10, 100, 15, 0, 10, 0, 0, 20.0f, 2.0f, 0.0f,
                 {0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100}},
        EaseCase{"negative distance", 4, -10, 0, 0, 0, 0, 4, -2.5f, 0.0f, 0.0f, {0, -2, -5, -7, -10}},
        EaseCase{"ease-out over the whole pass", 4, 8, 0, 9, 0, 4, 0, 4.0f, 0.0f, 1.0f, {0, 3, 6, 7, 8}}));

TEST(StepFrameTest, ModesTurnStopOrWrapAtTheirEnds) {
  struct Run {
    std::int32_t mode, numFrames;
    std::vector<std::int32_t> frames;
    std::int32_t doneAfter;
  };
  // Range and pendulum reach numFrames itself, here 3, while infinite wraps to 0 after 2.
  const Run runs[] = {
      {kModeRange, 3, {1, 2, 3, 3, 3}, 1},
      {kModeInfinite, 3, {1, 2, 0, 1, 2, 0}, 0},
      {kModePendulum, 3, {1, 2, 3, 2, 1, 0, 1}, 0},
      {kModeRange, 1, {1, 1}, 1},
  };
  for (const Run& r : runs) {
    // All three carry over between calls: a pendulum at frame 2 goes on to 3 or back to 1
    // depending on step.
    std::int32_t frame = 0, step = 1, done = 0;
    for (std::int32_t expected : r.frames) {
      StepFrame(frame, step, r.mode, done, r.numFrames);
      EXPECT_EQ(frame, expected) << "mode " << r.mode;
    }
    EXPECT_EQ(done, r.doneAfter);
  }
}

TEST(StepFrameTest, NothingMovesWhileDone) {
  std::int32_t frame = 4, step = 1, done = 1;
  StepFrame(frame, step, kModeRange, done, 10);
  EXPECT_EQ(frame, 4);
}

TEST(EasedPositionTest, HugeProfilesDoNotOverflow) {
  // Products far outside 32 bits convert to the machine's out-of-range answer, not to
  // undefined behaviour (the sanitizer build checks).
  const std::int32_t p = EasedPosition(3.0e38f, 3.0e38f, 3.0e38f, 1000, 1000, 1000, 3000);
  EXPECT_EQ(p, INT32_MIN);
  // As a float, INT32_MAX rounds up to 2^31, one past the 32-bit range, so even a speed of 1 gets
  // the out-of-range answer.
  EXPECT_EQ(EasedPosition(1.0f, 0.0f, 0.0f, INT32_MAX, 0, 0, INT32_MAX), INT32_MIN);
}

}  // namespace
}  // namespace tessera
