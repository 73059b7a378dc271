// The resample span sinks against the plain per-pixel rule (CompositeThresholded, and the
// plane render's coverage and colour writes) over seeded random spans: every destination
// policy of the resample rows at the pixel sizes it is drawn at, span lengths around the
// vector widths, blend levels and thresholds in and outside their ranges, the fourth byte
// of the lanes random, with every instruction set the processor has. Each span lies in a
// buffer with guard bytes, which must keep their values.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compositing/resample-spans.h"
#include "host/host.h"
#include "host/palette.h"
#include "tests/differential/each-instruction-set.h"

namespace tessera::testing::differential {
namespace {

// Lies on both sides of each span, and counts bytes whatever the pixel size.
constexpr std::int32_t kGuardBytes = 16;

// Listing a value twice doubles its chance. The list must not be empty, because its size is the
// modulus.
int Pick(std::mt19937& random, std::initializer_list<int> values) {
  return *(values.begin() + random() % values.size());
}

// Span lengths around the SSE2 and AVX2 widths, and any other.
std::int32_t SpanLength(std::mt19937& random) {
  // Half of the lengths come from the list and half from 1 to kSpanPixels; a length of 0 is never
  // drawn.
  return random() % 2 == 0 ? Pick(random, {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64})
                           : 1 + static_cast<std::int32_t>(random() % kSpanPixels);
}

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Lanes whose channels are below `top` (32 for 5-5-5 sources, 256 otherwise); the fourth
// byte is anything.
std::vector<Lane> RandomLanes(std::mt19937& random, std::int32_t n, std::uint32_t top) {
  std::vector<Lane> out(static_cast<std::size_t>(n));
  // With top at 256 or less, each channel fits its own eight bits and the or-ed parts do not
  // overlap.
  for (Lane& l : out)
    l = (random() % top) | (random() % top) << 8 | (random() % top) << 16 | (random() & 0xffu) << 24;
  return out;
}

// Coverage of every kind: soft, all 0, all 255, or only the ends.
std::vector<std::uint8_t> RandomCoverage(std::mt19937& random, std::int32_t n) {
  std::vector<std::uint8_t> a = RandomBytes(random, static_cast<std::size_t>(n));
  // Modes 3 and 4 match none of the tests below and keep the random bytes, so two spans in five
  // have soft coverage.
  const unsigned mode = random() % 5;
  for (auto& v : a) {
    if (mode == 0) v = 0;
    if (mode == 1) v = 255;
    // The lowest bit of the random byte decides between the two ends, so opaque and empty pixels
    // alternate irregularly within one vector step.
    if (mode == 2) v = (v & 1) != 0 ? 255 : 0;
  }
  return a;
}

class ResampleSpansTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no span is drawn without a loaded
  // host.
  void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }
  // Restores the highest ceiling so that the next test is not held to the last instruction set
  // tried.
  void TearDown() override { LaneIsaCeiling() = LaneIsa::kAvx2; }
  host::Host host;
  // Must stay declared after host: members are built in order of declaration, and this one needs
  // the host's services.
  host::HostPalette palette{host.Services()};
};

// The function pointer hides the destination type, which lets one table hold sinks of different
// policies. The step is the distance in bytes between pixels, and channelTop is the first channel
// value not drawn.
struct SinkCase {
  const char* name;
  std::int32_t step;
  std::uint32_t channelTop;
  void (*check)(const SinkCase&, const InversePalette*, std::mt19937&);
};

template <class Dst>
void CheckSink(const SinkCase& k, const InversePalette* palette, std::mt19937& random) {
  const std::int32_t n = SpanLength(random);
  // Values outside 0 to 255, down to INT32_MIN, show whether a sink that narrows its parameters
  // for vector code still agrees with the plain int arithmetic.
  const int level = Pick(random, {255, 255, 254, 128, 1, 0, -1, 256, 300, 1000, INT32_MIN, static_cast<int>(random() % 256)});
  const int opaque = Pick(random, {255, 255, 200, 1, 0, -3, 256, 400, INT32_MIN, static_cast<int>(random() % 256)});
  const int transparent = Pick(random, {0, 0, 30, 254, 255, -1, -9, 300, INT32_MAX, static_cast<int>(random() % 256)});
  const std::vector<Lane> colour = RandomLanes(random, n, k.channelTop);
  const std::vector<std::uint8_t> coverage = RandomCoverage(random, n);
  // A span of 64 pixels at step 3 takes 192 bytes, and 224 with both guards.
  const std::vector<std::uint8_t> start = RandomBytes(random, static_cast<std::size_t>(n * k.step + 2 * kGuardBytes));

  // Expected and drawn pixels start from the same random bytes, so whatever the plain rule leaves
  // alone must come out unchanged.
  std::vector<std::uint8_t> expected = start;
  for (std::int32_t i = 0; i < n; ++i)
    CompositeThresholded<Dst>(expected.data() + kGuardBytes + i * k.step, RgbOfLane(colour[i]), coverage[i], level,
                              opaque, transparent, palette);
  ForEachInstructionSet([&](LaneIsa isa) {
    std::vector<std::uint8_t> drawn = start;
    // A new sink for each instruction set, so that nothing it holds carries over from the set
    // before.
    ResampleSink<Dst> sink(k.step, palette, level, opaque, transparent);
    sink.Composite(drawn.data() + kGuardBytes, colour.data(), coverage.data(), n);
    // The whole buffer is compared, which covers the guards and, at steps of 4 and 5, the bytes
    // between the colours.
    EXPECT_EQ(drawn, expected) << k.name << " step " << k.step << " n " << n << " level " << level << " opaque "
                               << opaque << " transparent " << transparent << " isa " << static_cast<int>(isa);
  });
}

TEST_F(ResampleSpansTest, SinksCompositeAsThePlainRuleByteForByte) {
  const SinkCase cases[] = {
      {"bytes", 4, 256, &CheckSink<DestBytes<kFullPrecision>>},
      {"bytes", 3, 256, &CheckSink<DestBytes<kFullPrecision>>},
      {"bytes", 5, 256, &CheckSink<DestBytes<kFullPrecision>>},
      {"words", 2, 32, &CheckSink<Dest555>},
      {"unmasked words", 2, 256, &CheckSink<Dest555Unmasked>},
      {"indices", 1, 256, &CheckSink<DestPal8>},
  };
  // One generator runs through all the cases, so adding or reordering table entries changes the
  // spans of those after them.
  std::mt19937 random(5150);
  constexpr int kSpansPerCase = 1500;
  // After a failure the inner condition is false at once for the remaining cases too, so only the
  // first failing span is reported.
  for (const SinkCase& k : cases)
    for (int i = 0; i < kSpansPerCase && !HasFailure(); ++i) k.check(k, palette.Get(), random);
}

TEST_F(ResampleSpansTest, ThePlaneSinkWritesCoverageAndColourAsThePlainRender) {
  std::mt19937 random(6160);
  constexpr int kSpans = 6000;
  for (int i = 0; i < kSpans && !HasFailure(); ++i) {
    const std::int32_t n = SpanLength(random);
    // Steps above 3 leave bytes between the colours, which StoreBytes and the sink must treat
    // alike.
    const std::int32_t colourStep = Pick(random, {3, 4, 5, 8});
    const std::int32_t alphaStep = Pick(random, {1, 1, 2, 3, 4});
    // The threshold governs colour only. A value of 300 lets no colour through, and a negative one
    // lets all of it through.
    const int transparent = Pick(random, {0, 0, 30, 254, 255, -1, -9, 300, INT32_MIN, static_cast<int>(random() % 256)});
    const std::vector<Lane> colour = RandomLanes(random, n, 256);
    const std::vector<std::uint8_t> coverage = RandomCoverage(random, n);
    const std::vector<std::uint8_t> colourStart =
        RandomBytes(random, static_cast<std::size_t>(n * colourStep + 2 * kGuardBytes));
    const std::vector<std::uint8_t> alphaStart =
        RandomBytes(random, static_cast<std::size_t>(n * alphaStep + 2 * kGuardBytes));

    std::vector<std::uint8_t> colourExpected = colourStart, alphaExpected = alphaStart;
    for (std::int32_t j = 0; j < n; ++j) {
      // Coverage is stored for every pixel, even where the colour is held back, so this line must
      // stay outside the threshold test.
      alphaExpected[static_cast<std::size_t>(kGuardBytes + j * alphaStep)] = coverage[j];
      // The comparison is strict: at threshold 30, coverage 30 leaves the old colour and 31
      // replaces it. The colour is stored whole, not blended by its coverage.
      if (coverage[j] > transparent) StoreBytes(colourExpected.data() + kGuardBytes + j * colourStep, RgbOfLane(colour[j]));
    }
    ForEachInstructionSet([&](LaneIsa isa) {
      // Both planes are copied afresh for each instruction set, so colour that one set failed to
      // write cannot be hidden by an earlier set's result.
      std::vector<std::uint8_t> colourDrawn = colourStart, alphaDrawn = alphaStart;
      ResamplePlaneSink sink(colourStep, alphaStep, transparent);
      sink.Write(colourDrawn.data() + kGuardBytes, alphaDrawn.data() + kGuardBytes, colour.data(), coverage.data(), n);
      std::ostringstream what;
      what << "n " << n << " steps " << colourStep << "/" << alphaStep << " transparent " << transparent << " isa "
           << static_cast<int>(isa);
      // The planes are compared separately, so a failure tells whether colour or coverage went
      // wrong.
      EXPECT_EQ(colourDrawn, colourExpected) << what.str();
      EXPECT_EQ(alphaDrawn, alphaExpected) << what.str();
    });
  }
}

}  // namespace
}  // namespace tessera::testing::differential
