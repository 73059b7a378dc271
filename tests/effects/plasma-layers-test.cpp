// The random source and the plasma layers: the exact sequence of a thread that has drawn
// nothing, seeding, drift, and the limits of the layer count.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/texture/plasma-layers.h"
#include "effects/texture/plasma-random.h"
#include "tests/effects/plasma-test-support.h"
#include "tests/support/plasma-reference.h"

namespace tessera::testing {
namespace {

namespace ref = plasma_reference;

// The generator's state belongs to the thread: both runs get a new one and must draw the same
// sixteen values. State shared by the process would pass run 0 and fail run 1, which would carry
// on where the first left off.
TEST(PlasmaRandom, StartsEveryThreadAtTheSameSequence) {
  const std::vector<int> first = {41,    18467, 6334,  26500, 19169, 15724, 11478, 29358,
                                  26962, 24464, 5705,  28145, 23281, 16827, 9961,  491};
  for (int run = 0; run < 2; ++run) {
    std::vector<int> drawn;
    // The lambda fills drawn by reference and the values are read right after the call, so the
    // helper has to finish its thread before it returns.
    ref::OnFreshThread([&] {
      for (std::size_t i = 0; i < first.size(); ++i) drawn.push_back(NextPlasmaRandom());
    });
    EXPECT_EQ(drawn, first) << "thread " << run;
  }
}

// The values are collected on the new thread and compared afterwards, because an ASSERT inside the
// lambda would leave just the lambda and not the test.
TEST(PlasmaRandom, FollowsTheCongruenceFarIntoTheSequence) {
  std::vector<int> drawn;
  ref::OnFreshThread([&] {
    for (int i = 0; i < 100000; ++i) drawn.push_back(NextPlasmaRandom());
  });
  ref::Random expected;
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(drawn[static_cast<std::size_t>(i)], expected.Next()) << "value " << i;
}

class PlasmaLayersTest : public ::testing::Test {
 protected:
  // Runs after each test here, so ReleasePlasmaLayers also meets layers that were never filled,
  // were seeded with a count of 0 or were left behind by a failed seeding. An array it forgets
  // stays in live and fails the test.
  void TearDown() override {
    ReleasePlasmaLayers(layers, &allocator.iface);
    EXPECT_TRUE(allocator.live.empty());
  }
  // Seeding draws from the calling thread's sequence, so a new thread makes the outcome
  // independent of the tests that ran before. The error code comes back through the captured
  // reference.
  ErrorCode SeedOnFreshThread(std::int32_t n) {
    ErrorCode result = kOk;
    ref::OnFreshThread([&] { result = SeedPlasmaLayers(layers, n, &allocator.iface); });
    return result;
  }
  PlasmaTestAllocator allocator;
  PlasmaLayers layers{};
};

// The phases are the low bytes of the first eight draws listed above, as 18467 mod 256 = 35. The
// next eight draws go with the steps: 26962 comes with 1.711 and 5705 with 0.711. Drawing phase
// and step in turn would change nearly all of these values.
TEST_F(PlasmaLayersTest, TheFirstFourLayersOfAThreadHaveTheirKnownPhasesAndSteps) {
  ASSERT_EQ(SeedOnFreshThread(4), kOk);
  ASSERT_EQ(layers.count, 4);
  const float phases[8] = {41, 35, 190, 132, 225, 108, 214, 174};
  const float steps[8] = {1.711f, 1.711f, 0.711f, 1.711f, 1.711f, 1.711f, 0.711f, 0.711f};
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(layers.phases[j], phases[j]) << "phase " << j;
    EXPECT_EQ(layers.phaseSteps[j], steps[j]) << "step " << j;
  }
  EXPECT_EQ(allocator.live.size(), 6u);  // phases, steps and the four walk arrays
}

// A layer has two phases and two steps, so 300 layers fill 600 entries of each array.
TEST_F(PlasmaLayersTest, SeedsManyLayersFromTheSequence) {
  ASSERT_EQ(SeedOnFreshThread(300), kOk);
  const ref::Layers expected = ref::FirstSeed(300);
  for (int j = 0; j < 600; ++j) {
    ASSERT_EQ(layers.phases[j], expected.phases[static_cast<std::size_t>(j)]) << "phase " << j;
    ASSERT_EQ(layers.phaseSteps[j], expected.steps[static_cast<std::size_t>(j)]) << "step " << j;
  }
}

// Both seedings share one thread, so the second starts at the draw after the last one of the
// first.
TEST_F(PlasmaLayersTest, ReseedingReturnsTheOldArraysAndContinuesTheSequence) {
  ref::OnFreshThread([&] {
    SeedPlasmaLayers(layers, 3, &allocator.iface);
    SeedPlasmaLayers(layers, 2, &allocator.iface);
  });
  ref::Random random;
  // The result is dropped on purpose: the call only moves random past the draws of the three-layer
  // seeding.
  ref::Seed(3, random);
  const ref::Layers second = ref::Seed(2, random);
  ASSERT_EQ(layers.count, 2);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(layers.phases[j], second.phases[static_cast<std::size_t>(j)]);
  // Six live blocks after two seedings means the first six went back; twelve would be a leak.
  EXPECT_EQ(allocator.live.size(), 6u);
}

// calls is not reset between the counts, so a single allocation for one of them also fails the
// later ones.
TEST_F(PlasmaLayersTest, CountsZeroOrNegativeAsNoLayersAndAllocatesNothing) {
  for (std::int32_t n : {0, -1, INT32_MIN}) {
    ASSERT_EQ(SeedOnFreshThread(n), kOk) << n;
    EXPECT_EQ(layers.count, 0) << n;
    EXPECT_EQ(allocator.calls, 0) << n;
  }
}

TEST_F(PlasmaLayersTest, HugeCountsFailCleanlyInsteadOfOverflowingTheSize) {
  // 2 phases of 4 bytes per layer: from 2^29 layers on the size no longer fits 32 bits,
  // and nothing is asked of the allocator.
  for (std::int32_t n : {INT32_MAX, 0x20000000, 0x40000000}) {
    // 0x20000000 layers need exactly 2^32 bytes of phases, which wraps to 0 in 32 bits. The test
    // allocator grants a request for 0 bytes, so a wrapped size would look like success.
    EXPECT_EQ(SeedOnFreshThread(n), kErrOutOfMemory) << n;
    EXPECT_EQ(layers.count, 0) << n;
  }
  EXPECT_EQ(allocator.calls, 0);
}

// A seeding makes six allocations, and the loop refuses them one after another. The blocks granted
// before the refused one must be given back, and the pointers cleared so that TearDown does not
// free them again.
TEST_F(PlasmaLayersTest, AnAllocationThatFailsLeavesNoLayersAndNothingAllocated) {
  for (int failAt = 1; failAt <= 6; ++failAt) {
    // failAt is compared with the running call count, so the count has to restart for failAt to
    // name an allocation within this seeding.
    allocator.calls = 0;
    allocator.failAt = failAt;
    EXPECT_EQ(SeedOnFreshThread(4), kErrOutOfMemory) << "allocation " << failAt;
    EXPECT_EQ(layers.count, 0);
    EXPECT_EQ(layers.phases, nullptr);
    EXPECT_TRUE(allocator.live.empty());
  }
}

// The phases are not reseeded between speeds, so rounding differences add up over 200 frames and
// the exact comparison would show them. Speed 0 must leave the phases as they are, and the last
// speed runs them backwards.
TEST_F(PlasmaLayersTest, AdvancesEveryPhaseBySpeedTimesStepInDoublePrecision) {
  ASSERT_EQ(SeedOnFreshThread(5), kOk);
  ref::Layers expected = ref::FirstSeed(5);
  for (float speed : {1.0f, static_cast<float>(3 / 7.0), 0.0f, static_cast<float>(-20 / 7.0)}) {
    for (int frame = 0; frame < 50; ++frame) {
      AdvancePlasma(layers, speed);
      ref::Advance(expected, speed);
    }
    for (int j = 0; j < 10; ++j) ASSERT_EQ(layers.phases[j], expected.phases[static_cast<std::size_t>(j)]) << speed;
  }
}

}  // namespace
}  // namespace tessera::testing
