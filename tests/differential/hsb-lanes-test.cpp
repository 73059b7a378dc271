// HSB's lane body against its scalar model (the rule's operator()), lane by lane, with
// every instruction set the processor has: every colour of 8 bits and every byte triple of
// a 16-bit wide view for a frame that changes nothing; for each kind of frame (shifts,
// forced channels, hue wraps, clamps, huge shifts, frames outside HsbFrameOf's ranges) a
// seeded sample with the greys, ties and extremes; and spans of every length up to a
// span, in place or not, that leave the lanes past them alone.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/pixel-formats.h"
#include "effects/colour/hsb-rule.h"
#include "tests/differential/each-instruction-set.h"

namespace tessera::testing::differential {
namespace {


struct FrameCase {
  const char* name;
  HsbFrame frame;
  bool vectorised = true;  // in the ranges HsbFrameOf gives, so the vector bodies draw it
};

HsbFrame Reduced(std::int32_t hue, std::int32_t sat, std::int32_t bright, bool forceHue = false,
                 bool forceSat = false, bool forceBright = false) {
  return HsbFrameOf(hue, sat, bright, forceHue, forceSat, forceBright);
}

const FrameCase kFrames[] = {
    {"unchanged", Reduced(0, 0, 0)},
    {"the benchmark's shifts", Reduced(120, -20, 10)},
    {"hue wraps past 359", Reduced(300, 0, 0)},
    {"hue wraps below 0", Reduced(-300, 5, -5)},
    {"hue shift 359", Reduced(359, 0, 0)},
    {"hue shift -359", Reduced(-359, 0, 0)},
    {"huge shifts up", Reduced(INT32_MAX, INT32_MAX, INT32_MAX)},
    {"huge shifts down", Reduced(INT32_MIN, INT32_MIN, INT32_MIN)},
    {"saturation up, brightness down, clamped", Reduced(40, 300, -300)},
    {"shifts at the widened ends", Reduced(0, -2041, 2041)},
    {"shifts just inside the ends", Reduced(0, 256, -2040)},
    {"shifts of a whole scale", Reduced(0, -255, 255)},
    {"forced hue 0", Reduced(0, 0, 0, true)},
    {"forced hue 359", Reduced(359, 0, 0, true)},
    {"forced hue -1 (reduced to 359)", Reduced(-1, 30, 30, true)},
    {"forced saturation 0", Reduced(10, 0, 0, false, true)},
    {"forced saturation 255", Reduced(10, 255, 0, false, true)},
    {"forced saturation above the scale", Reduced(0, 900, -10, false, true)},
    {"forced brightness 0", Reduced(0, 0, 0, false, false, true)},
    {"forced brightness 255", Reduced(-90, 40, 255, false, false, true)},
    {"forced brightness below the scale", Reduced(0, 0, -7, false, false, true)},
    {"all forced", Reduced(200, 128, 64, true, true, true)},
    {"all forced at huge values", Reduced(INT32_MIN, INT32_MAX, INT32_MIN, true, true, true)},
    // Frames HsbFrameOf never makes: the model's own answer, through the scalar path.
    {"unreduced hue shift", {1000, 0, 0, false, false, false}, false},
    {"unreduced forced hue", {-1, 0, 0, true, false, false}, false},
    {"unreduced forced values", {10, 300, -20, false, true, true}, false},
};

Lane LaneOfBytes(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t fourth) {
  return b | g << 8 | r << 16 | fourth << 24;
}

// Random lanes (any fourth byte) after the greys, the ties of two channels and every mix of
// the extremes 0, 1, 254 and 255; at 5 bits also every word's channels, 0..31.
std::vector<Lane> SampleLanes(bool fiveBit, std::mt19937& random) {
  std::vector<Lane> lanes;
  for (std::uint32_t v = 0; v < 256; ++v) {
    lanes.push_back(LaneOfBytes(v, v, v, random() & 0xffu));
    lanes.push_back(LaneOfBytes(v, v, random() & 0xffu, 0));
    lanes.push_back(LaneOfBytes(v, random() & 0xffu, v, 0));
    lanes.push_back(LaneOfBytes(random() & 0xffu, v, v, 0));
  }
  const std::uint32_t extremes[] = {0, 1, 254, 255};
  for (std::uint32_t r : extremes)
    for (std::uint32_t g : extremes)
      for (std::uint32_t b : extremes) lanes.push_back(LaneOfBytes(r, g, b, 0xff));
  if (fiveBit)
    for (std::uint32_t r = 0; r < 32; ++r)
      for (std::uint32_t g = 0; g < 32; ++g)
        for (std::uint32_t b = 0; b < 32; ++b) lanes.push_back(LaneOfBytes(r, g, b, 0));
  constexpr int kRandomLanes = 1 << 14;
  for (int i = 0; i < kRandomLanes; ++i) lanes.push_back(static_cast<Lane>(random()));
  return lanes;
}

std::string Hex(Lane l) {
  std::ostringstream out;
  out << std::hex << "0x" << l;
  return out.str();
}

// The first lane whose channels the span body gets wrong on any instruction set, described;
// empty when every lane matches.
template <int Bits>
std::string FirstMismatch(const HsbFrame& frame, const std::vector<Lane>& in) {
  const HsbRule<Bits> rule(frame);
  std::vector<Lane> want(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) want[i] = LaneOf(rule(RgbOfLane(in[i]), 0));
  std::vector<Lane> got(in.size());
  std::string mismatch;
  ForEachInstructionSet([&](LaneIsa isa) {
    if (!mismatch.empty()) return;
    for (std::size_t i = 0; i < in.size(); i += kSpanPixels) {
      const std::int32_t n = static_cast<std::int32_t>(in.size() - i < kSpanPixels ? in.size() - i : kSpanPixels);
      rule.Span(isa, reinterpret_cast<const std::uint8_t*>(in.data() + i), reinterpret_cast<std::uint8_t*>(got.data() + i),
                n);
    }
    for (std::size_t i = 0; i < in.size(); ++i)
      if ((got[i] & kChannelBits) != want[i]) {
        mismatch = "instruction set " + std::to_string(static_cast<int>(isa)) + ", lane " + Hex(in[i]) + ": got " +
                   Hex(got[i] & kChannelBits) + ", want " + Hex(want[i]);
        return;
      }
  });
  return mismatch;
}

class HsbLanesTest : public ::testing::Test {
 protected:
  void TearDown() override { LaneIsaCeiling() = LaneIsa::kAvx2; }
};

TEST_F(HsbLanesTest, EveryColourComesBackAsTheScalarModelGivesIt) {
  constexpr std::uint32_t kChannelValues = 256;
  std::vector<Lane> plane(kChannelValues * kChannelValues);
  for (std::uint32_t r = 0; r < kChannelValues; ++r) {
    for (std::uint32_t g = 0; g < kChannelValues; ++g)
      for (std::uint32_t b = 0; b < kChannelValues; ++b) plane[g * kChannelValues + b] = LaneOfBytes(r, g, b, r);
    // 5 bits: the bytes of a wide view at depth 16, widened past a byte.
    ASSERT_EQ(FirstMismatch<kFullPrecision>(kFrames[0].frame, plane), "") << "8 bits, red " << r;
    ASSERT_EQ(FirstMismatch<kPackedPrecision>(kFrames[0].frame, plane), "") << "5 bits, red " << r;
  }
}

TEST_F(HsbLanesTest, EveryKindOfFrameMatchesTheScalarModel) {
  std::mt19937 random(5150);
  for (const FrameCase& c : kFrames) {
    EXPECT_EQ(FirstMismatch<kFullPrecision>(c.frame, SampleLanes(false, random)), "") << c.name << ", 8 bits";
    EXPECT_EQ(FirstMismatch<kPackedPrecision>(c.frame, SampleLanes(true, random)), "") << c.name << ", 5 bits";
  }
}

TEST_F(HsbLanesTest, FramesOutsideTheReducedRangesTakeTheScalarModel) {
  for (const FrameCase& c : kFrames) EXPECT_EQ(HsbLaneFrame::Covers(c.frame), c.vectorised) << c.name;
}

// Spans of every length to a whole span, at every lane offset of a vector, in place and
// into another buffer: the lanes past the span keep their bytes.
TEST_F(HsbLanesTest, SpansOfEveryLengthWriteTheirLanesAndNoOthers) {
  constexpr Lane kGuard = 0xa5c3e1f7u;
  constexpr std::int32_t kOffsets = 16;
  std::mt19937 random(99);
  const HsbFrame frame = kFrames[1].frame;
  const HsbRule<kFullPrecision> rule(frame);
  ForEachInstructionSet([&](LaneIsa isa) {
    for (std::int32_t offset = 0; offset < kOffsets; ++offset)
      for (std::int32_t n = 0; n <= kSpanPixels; ++n)
        for (bool inPlace : {false, true}) {
          std::vector<Lane> in(offset + kSpanPixels + kOffsets, kGuard), out(in.size(), kGuard);
          for (std::int32_t i = 0; i < n; ++i) in[offset + i] = static_cast<Lane>(random());
          const std::vector<Lane> source = in;
          std::vector<Lane>& target = inPlace ? in : out;
          rule.Span(isa, reinterpret_cast<const std::uint8_t*>(in.data() + offset),
                    reinterpret_cast<std::uint8_t*>(target.data() + offset), n);
          for (std::size_t i = 0; i < target.size(); ++i) {
            const bool inSpan = static_cast<std::int32_t>(i) >= offset && static_cast<std::int32_t>(i) < offset + n;
            const Lane want = inSpan ? LaneOf(rule(RgbOfLane(source[i]), 0)) : source[i];
            const Lane got = inSpan ? target[i] & kChannelBits : target[i];
            ASSERT_EQ(got, inPlace || inSpan ? want : kGuard)
                << "instruction set " << static_cast<int>(isa) << ", offset " << offset << ", length " << n
                << (inPlace ? ", in place" : "") << ", lane " << i;
          }
        }
  });
}

}  // namespace
}  // namespace tessera::testing::differential
