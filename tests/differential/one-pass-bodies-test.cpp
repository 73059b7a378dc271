// The one-pass bodies (recolour, weigh and blend in one pass: 4-byte lanes, 5-5-5 words,
// palette indices) on every instruction set the processor has, against the compositing
// arithmetic written out pixel by pixel here: every length from none to past a span, every
// start alignment, alpha rules with their bounds at the ends, and guard pixels on both
// sides that no body may touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compositing/lanes/converters.h"
#include "compositing/lanes/index-one-pass.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/one-pass.h"
#include "compositing/lanes/weights.h"
#include "effects/colour/rgb-shift-lanes.h"
#include "tests/differential/each-instruction-set.h"
#include "tests/differential/pick.h"

namespace tessera::testing::differential {
namespace {

// RandomInput puts this many pixels after the last drawn one, so the buffers are never empty and a
// pointer to the first drawn pixel is valid even for a length of 0.
constexpr int kGuardPixels = 9;   // more than a vector step on each side
constexpr int kMaxPixels = 140;   // past two spans

// Bounds of -1 and 255 are the two ends of the strict comparison with alpha: a transparent bound
// of -1 skips no pixel, 255 skips every pixel, and 254 leaves only alpha 255 to be drawn.
lanes::AlphaRule RandomRule(std::mt19937& random) {
  const auto bound = [&] {
    return static_cast<std::int16_t>(Pick(random, {-1, 0, 1, 254, 255, int(random() % 256)}));
  };
  const std::int16_t transparent = bound();
  const std::int16_t opaqueBelow = bound();
  // 255 is listed twice because it takes a branch of its own in Weight, the one that does not
  // scale alpha.
  const auto level = static_cast<std::uint16_t>(Pick(random, {0, 1, 128, 254, 255, 255, int(random() % 256)}));
  // The two bounds are drawn independently, so opaqueBelow may lie below transparent; the
  // transparent test comes first in the expected loops and wins there.
  return {transparent, opaqueBelow, level, random() % 2 == 0};
}

// The weight runs from 0 to 256, and only 256 gives the source exactly: Mix(0, 255, 255) is 65025
// >> 8 = 254. Level 255 has to leave alpha as it is, since (255 * 255) >> 8 would lower 255 to
// 254. At level 128, alpha 200 becomes 25600 >> 8 = 100.
std::int32_t Weight(const lanes::AlphaRule& r, int a) {
  // An opaque pixel ignores the level, so this test has to come before the scaling.
  if (a > r.opaqueBelow && r.writeOpaque) return 256;
  return r.level == 255 ? a : (a * r.level) >> 8;
}
// The shift rounds a negative product down, not towards zero: from 10 to 5 at weight 128 it is
// -640 >> 8 = -3, giving 7. For weights of 0 to 256 the result stays between d and c, so no clamp
// is needed.
int Mix(int d, int c, std::int32_t w) { return d + (((c - d) * w) >> 8); }

// Channels 0..2 of two lanes mixed, the fourth byte of d kept.
Lane MixLanes(Lane d, Lane c, std::int32_t w) {
  Lane out = d & 0xff000000u;
  // Each mixed channel stays within 0 to 255, so it can be or-ed into place without masking and
  // cannot spill into its neighbour.
  for (int shift = 0; shift < 24; shift += 8)
    out |= static_cast<Lane>(Mix(static_cast<int>(d >> shift & 0xff), static_cast<int>(c >> shift & 0xff), w)) << shift;
  return out;
}

// Both ops are drawn for every case, and a test applies the one that suits its pixel layout.
// Offset and length count pixels, not bytes.
struct Case {
  int pixels, offset;
  lanes::AlphaRule rule;
  lanes::ShiftOp<8> op8;
  lanes::ShiftOp<5> op5;

  // The shifts are left out of the text; the fixed seed brings the same case back in a rerun.
  std::string Describe(LaneIsa isa) const {
    std::ostringstream out;
    out << pixels << " pixels at " << offset << ", transparent " << rule.transparent << " opaque below "
        << rule.opaqueBelow << " level " << rule.level << (rule.writeOpaque ? " writes opaque" : "")
        << ", instruction set " << static_cast<int>(isa);
    return out.str();
  }
};

std::vector<std::uint8_t> RandomBytes(std::mt19937& random, std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Alpha of every kind, sometimes all at one value so that whole vector steps are untouched.
std::vector<std::uint8_t> RandomAlpha(std::mt19937& random, std::size_t n) {
  std::vector<std::uint8_t> a = RandomBytes(random, n);
  // Modes 0 and 1 make alpha uniform, and 2 and 3 keep the random bytes, so half of the cases have
  // mixed alpha.
  const unsigned mode = random() % 4;
  if (mode < 2) std::fill(a.begin(), a.end(), mode == 0 ? 0 : 255);
  return a;
}

class OnePassBodiesTest : public ::testing::Test {
 protected:
  // Runs after a failed test too, so that a lowered ceiling cannot carry over and narrow the tests
  // that follow.
  void TearDown() override { LaneIsaCeiling() = LaneIsa::kAvx2; }


  // The fixture is built anew for each test, so every test starts from this seed whatever ran
  // before it.
  std::mt19937 random{5150};
  static constexpr int kCases = 1500;

  // A case and its destination, colour and alpha bytes, guard pixels included.
  struct Input {
    Case k;
    std::vector<std::uint8_t> d, c, a;
  };
  Input RandomInput(int bytesPerPixel, int maxPixels = kMaxPixels) {
    const auto shift = [&] { return Pick(random, {0, 255, -255, 300, -300, int(random() % 601) - 300}); };
    Case k{static_cast<int>(random() % (maxPixels + 1)), static_cast<int>(random() % 8), RandomRule(random), {}, {}};
    k.op8 = {lanes::ClampedShiftOf(shift(), shift(), shift())};
    k.op5 = {lanes::ClampedShiftOf(shift(), shift(), shift())};
    const auto total = static_cast<std::size_t>(k.offset + k.pixels + kGuardPixels);
    std::vector<std::uint8_t> d = RandomBytes(random, total * bytesPerPixel);
    std::vector<std::uint8_t> c = RandomBytes(random, total * bytesPerPixel);
    return {k, std::move(d), std::move(c), RandomAlpha(random, total)};
  }
};

// The lanes' bytes after the recolouring and blend, pixel by pixel.
std::vector<std::uint8_t> ExpectedLanes(const Case& k, const std::vector<std::uint8_t>& d,
                                        const std::vector<std::uint8_t>& c, const std::vector<std::uint8_t>& a,
                                        bool fiveBit) {
  constexpr int kBytes = kLaneBytes;
  std::vector<std::uint8_t> expected = d;
  for (int p = k.offset; p < k.offset + k.pixels; ++p) {
    if (a[p] <= k.rule.transparent) continue;
    const Lane source = LoadLane(&c[p * kBytes]);
    const Lane colour = fiveBit ? k.op5.ApplyScalar(source) : k.op8.ApplyScalar(source);
    StoreLane(&expected[p * kBytes], MixLanes(LoadLane(&d[p * kBytes]), colour, Weight(k.rule, a[p])));
  }
  return expected;
}

TEST_F(OnePassBodiesTest, LanesMatchTheArithmeticPixelByPixel) {
  constexpr int kBytes = kLaneBytes;
  for (int i = 0; i < kCases && !HasFailure(); ++i) {
    const Input in = RandomInput(kBytes);
    const Case& k = in.k;
    const std::vector<std::uint8_t>& d = in.d;
    const std::vector<std::uint8_t>& c = in.c;
    const std::vector<std::uint8_t>& a = in.a;
    const bool fiveBit = random() % 2 == 0;
    const std::vector<std::uint8_t> expected = ExpectedLanes(k, d, c, a, fiveBit);
    ForEachInstructionSet([&](LaneIsa isa) {
      std::vector<std::uint8_t> drawn = d;
      std::uint8_t* at = &drawn[k.offset * kBytes];
      if (fiveBit) {
        lanes::RecolourBlend(isa, k.op5, k.rule, at, &c[k.offset * kBytes], &a[k.offset], k.pixels);
      } else {
        lanes::RecolourBlend(isa, k.op8, k.rule, at, &c[k.offset * kBytes], &a[k.offset], k.pixels);
      }
      EXPECT_EQ(drawn, expected) << k.Describe(isa);
    });
  }
}

// The host's usual rules (level 255, thresholds 0 and 255), whose weights the lane bodies
// take straight from alpha, and the rules one step beside them, which they must not: alpha
// with runs of 0 (steps with nothing to draw) and of 255 (written where the rule says so),
// on spans short and as long as rows, which the bodies step from their end.
TEST_F(OnePassBodiesTest, LanesOfTheUsualRulesAndTheirNeighboursMatchTheArithmetic) {
  constexpr int kRowPixels = 1100;  // more than a row of 1024
  const lanes::AlphaRule rules[] = {
      {0, 254, 255, true},  {-1, 254, 255, true}, {0, 255, 255, true},  {0, 254, 255, false},
      {-1, -1, 255, false}, {1, 254, 255, true},  {0, 253, 255, true},  {0, 254, 254, true},
      {-1, 253, 255, true}, {0, -1, 255, true},   {2, 255, 255, false}, {0, 254, 128, false},
  };
  for (const lanes::AlphaRule& rule : rules) {
    for (int i = 0; i < kCases / 10 && !HasFailure(); ++i) {
      Input in = RandomInput(kLaneBytes, i % 3 == 0 ? kRowPixels : kMaxPixels);
      in.k.rule = rule;
      for (std::size_t p = 0; p < in.a.size(); ++p) {
        const unsigned run = static_cast<unsigned>(p / 8 + i) % 4;  // runs of 8: 0, 255, any, any
        if (run < 2) in.a[p] = run == 0 ? 0 : 255;
      }
      const bool fiveBit = i % 2 == 0;
      const std::vector<std::uint8_t> expected = ExpectedLanes(in.k, in.d, in.c, in.a, fiveBit);
      for (const lanes::SpanOrder order : {lanes::SpanOrder::kRising, lanes::SpanOrder::kFalling}) {
        ForEachInstructionSet([&](LaneIsa isa) {
          std::vector<std::uint8_t> drawn = in.d;
          std::uint8_t* at = &drawn[in.k.offset * kLaneBytes];
          const std::uint8_t* c = &in.c[in.k.offset * kLaneBytes];
          if (fiveBit) {
            lanes::RecolourBlend(isa, in.k.op5, rule, at, c, &in.a[in.k.offset], in.k.pixels, order);
          } else {
            lanes::RecolourBlend(isa, in.k.op8, rule, at, c, &in.a[in.k.offset], in.k.pixels, order);
          }
          EXPECT_EQ(drawn, expected) << in.k.Describe(isa) << (order == lanes::SpanOrder::kFalling ? ", falling" : "");
        });
      }
    }
  }
}

// An op that reads a byte per pixel beside the colour (here: the byte added to every
// channel, saturated) takes each pixel's own byte in the steps of every set, in both
// orders and at every length; the bytes end where the span does, so that a body reading
// past them fails under ASan.
struct AddByteOp {
  static constexpr bool kReadsBytes = true;
  struct Constants {};
  Lane ApplyScalar(Lane l, std::uint8_t byte) const {
    Lane out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= static_cast<Lane>(std::min(255, static_cast<int>(l >> shift & 0xff) + byte)) << shift;
    return out;
  }
  template <class Ops>
  TESSERA_LANE_INLINE Constants Prepare() const {
    return {};
  }
  template <class Ops>
  TESSERA_LANE_INLINE typename Ops::V Apply(const Constants&, typename Ops::V v, const std::uint8_t* bytes) const {
    return Ops::AddSat8U(v, Ops::SpreadBytes(bytes));
  }
};

TEST_F(OnePassBodiesTest, LanesOfAnOpWithBytesTakeEachPixelsOwnByte) {
  constexpr int kRowPixels = 700;
  const AddByteOp op;
  for (int i = 0; i < kCases / 2 && !HasFailure(); ++i) {
    Input in = RandomInput(kLaneBytes, i % 4 == 0 ? kRowPixels : kMaxPixels);
    if (i % 3 == 0) in.k.rule = {0, 254, 255, true};  // the usual rule, weighed straight from alpha
    const Case& k = in.k;
    const std::vector<std::uint8_t> bytes = RandomBytes(random, static_cast<std::size_t>(k.pixels));
    std::vector<std::uint8_t> expected = in.d;
    for (int p = 0; p < k.pixels; ++p) {
      const int at = k.offset + p;
      if (in.a[at] <= k.rule.transparent) continue;
      const Lane colour = op.ApplyScalar(LoadLane(&in.c[at * kLaneBytes]), bytes[p]);
      StoreLane(&expected[at * kLaneBytes],
                MixLanes(LoadLane(&in.d[at * kLaneBytes]), colour, Weight(k.rule, in.a[at])));
    }
    for (const lanes::SpanOrder order : {lanes::SpanOrder::kRising, lanes::SpanOrder::kFalling}) {
      ForEachInstructionSet([&](LaneIsa isa) {
        std::vector<std::uint8_t> drawn = in.d;
        std::uint8_t* d = &drawn[k.offset * kLaneBytes];
        const std::uint8_t* c = &in.c[k.offset * kLaneBytes];
        const std::uint8_t* a = &in.a[k.offset];
        lanes::ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA {
          if (order == lanes::SpanOrder::kFalling) {
            lanes::RecolourBlendFallingSteps(ops, op, k.rule, d, c, a, k.pixels, bytes.data());
          } else {
            lanes::RecolourBlendSteps(ops, op, k.rule, d, c, a, k.pixels, bytes.data());
          }
        });
        EXPECT_EQ(drawn, expected) << k.Describe(isa) << (order == lanes::SpanOrder::kFalling ? ", falling" : "");
      });
    }
  }
}

TEST_F(OnePassBodiesTest, WordsMatchTheArithmeticPixelByPixel) {
  constexpr int kBytes = 2;
  for (int i = 0; i < kCases && !HasFailure(); ++i) {
    const Input in = RandomInput(kBytes);
    const Case& k = in.k;
    const std::vector<std::uint8_t>& d = in.d;
    const std::vector<std::uint8_t>& c = in.c;
    const std::vector<std::uint8_t>& a = in.a;
    std::vector<std::uint8_t> expected = d;
    const auto word = [](const std::vector<std::uint8_t>& v, int p) {
      // The low byte comes first: bytes 0x1f and 0x7c make the word 0x7c1f.
      return static_cast<std::uint32_t>(v[p * kBytes] | v[p * kBytes + 1] << 8);
    };
    for (int p = k.offset; p < k.offset + k.pixels; ++p) {
      if (a[p] <= k.rule.transparent) continue;
      const Lane colour = k.op5.ApplyScalar(lanes::LaneOf555(word(c, p)));
      // Recolouring and mixing happen on the unpacked channels, and packing comes last. Blending
      // packed words would let one channel borrow from the next.
      const std::uint32_t out = lanes::WordOfLane(MixLanes(lanes::LaneOf555(word(d, p)), colour, Weight(k.rule, a[p])));
      expected[p * kBytes] = static_cast<std::uint8_t>(out);
      expected[p * kBytes + 1] = static_cast<std::uint8_t>(out >> 8);
    }
    ForEachInstructionSet([&](LaneIsa isa) {
      std::vector<std::uint8_t> drawn = d;
      lanes::RecolourBlendWords(isa, k.op5, k.rule, &drawn[k.offset * kBytes], &c[k.offset * kBytes], &a[k.offset],
                                k.pixels);
      EXPECT_EQ(drawn, expected) << k.Describe(isa);
    });
  }
}

TEST_F(OnePassBodiesTest, IndicesMatchTheArithmeticPixelByPixel) {
  // A palette of any lanes (fourth bytes too) and an inverse table of any indices.
  std::vector<Lane> palette(InversePalette::kMaxEntries);
  for (Lane& l : palette) l = static_cast<Lane>(random());
  const std::vector<std::uint8_t> inverse = RandomBytes(random, InversePalette::kCellCount);
  for (int i = 0; i < kCases && !HasFailure(); ++i) {
    const Input in = RandomInput(1);
    const Case& k = in.k;
    const std::vector<std::uint8_t>& d = in.d;
    const std::vector<std::uint8_t>& c = in.c;
    const std::vector<std::uint8_t>& a = in.a;
    std::vector<std::uint8_t> expected = d;
    for (int p = k.offset; p < k.offset + k.pixels; ++p) {
      if (a[p] <= k.rule.transparent) continue;
      const Lane mixed = MixLanes(palette[d[p]], k.op8.ApplyScalar(palette[c[p]]), Weight(k.rule, a[p]));
      const int red = mixed >> 16 & 0xff, green = mixed >> 8 & 0xff, blue = mixed & 0xff;
      expected[p] = inverse[(red >> 3) * 1024 + (green >> 3) * 32 + (blue >> 3)];
    }
    ForEachInstructionSet([&](LaneIsa isa) {
      std::vector<std::uint8_t> drawn = d;
      lanes::RecolourBlendIndices(isa, k.op8, k.rule, palette.data(), inverse.data(), &drawn[k.offset],
                                  &c[k.offset], &a[k.offset], k.pixels);
      EXPECT_EQ(drawn, expected) << k.Describe(isa);
    });
    // The same from the colour indices' own table, the palette recoloured by the op once (as
    // the walkers do for a rule of the colour alone), and nothing left to recolour.
    std::vector<Lane> recoloured(palette.size());
    for (std::size_t e = 0; e < palette.size(); ++e) recoloured[e] = k.op8.ApplyScalar(palette[e]);
    ForEachInstructionSet([&](LaneIsa isa) {
      std::vector<std::uint8_t> drawn = d;
      lanes::RecolourBlendIndices(isa, lanes::IdentityOp{}, k.rule, recoloured.data(), palette.data(), inverse.data(),
                                  &drawn[k.offset], &c[k.offset], &a[k.offset], k.pixels);
      EXPECT_EQ(drawn, expected) << k.Describe(isa) << ", from the recoloured table";
    });
  }
}

// The inverse table's index of a lane's colour, written out.
std::uint8_t IndexOf(const std::vector<std::uint8_t>& inverse, Lane l) {
  const int red = l >> 16 & 0xff, green = l >> 8 & 0xff, blue = l & 0xff;
  return inverse[(red >> 3) * 1024 + (green >> 3) * 32 + (blue >> 3)];
}

// Lanes blended into indices by the weights of their alpha (one pass) and by weights given
// (the converted spans' destination), with and without the written pixels' fourth byte.
TEST_F(OnePassBodiesTest, LanesBlendedIntoIndicesMatchTheArithmeticPixelByPixel) {
  std::vector<Lane> palette(InversePalette::kMaxEntries);
  for (Lane& l : palette) l = static_cast<Lane>(random());
  const std::vector<std::uint8_t> inverse = RandomBytes(random, InversePalette::kCellCount);
  for (int i = 0; i < kCases && !HasFailure(); ++i) {
    const Input in = RandomInput(1);
    const Case& k = in.k;
    const std::vector<std::uint8_t> c = RandomBytes(random, in.d.size() * kLaneBytes);  // lanes, fourth bytes too
    const bool fourth = random() % 2 == 0;
    std::vector<std::uint16_t> w(in.d.size());
    std::vector<std::uint8_t> touched(in.d.size());
    std::vector<std::uint8_t> expected = in.d;
    for (std::size_t p = 0; p < in.d.size(); ++p) {
      w[p] = static_cast<std::uint16_t>(Weight(k.rule, in.a[p]));
      touched[p] = in.a[p] > k.rule.transparent ? 1 : 0;
      if (touched[p] == 0 || static_cast<int>(p) < k.offset || static_cast<int>(p) >= k.offset + k.pixels) continue;
      const Lane cl = LoadLane(&c[p * kLaneBytes]);
      expected[p] = fourth && w[p] == kWriteWeight ? static_cast<std::uint8_t>(cl >> 24)
                                                   : IndexOf(inverse, MixLanes(palette[in.d[p]], cl, w[p]));
    }
    const std::uint8_t* cl = &c[static_cast<std::size_t>(k.offset) * kLaneBytes];
    ForEachInstructionSet([&](LaneIsa isa) {
      std::vector<std::uint8_t> byAlpha = in.d, byWeights = in.d;
      std::uint8_t* d = &byAlpha[k.offset];
      std::uint8_t* e = &byWeights[k.offset];
      if (fourth) {
        lanes::BlendLanesIntoIndices<true>(isa, k.rule, palette.data(), inverse.data(), d, cl, &in.a[k.offset], k.pixels);
        lanes::BlendIntoIndices<true>(isa, palette.data(), inverse.data(), e, 1, cl, &w[k.offset], &touched[k.offset],
                                      k.pixels);
      } else {
        lanes::BlendLanesIntoIndices<false>(isa, k.rule, palette.data(), inverse.data(), d, cl, &in.a[k.offset],
                                            k.pixels);
        lanes::BlendIntoIndices<false>(isa, palette.data(), inverse.data(), e, 1, cl, &w[k.offset],
                                       &touched[k.offset], k.pixels);
      }
      EXPECT_EQ(byAlpha, expected) << k.Describe(isa) << (fourth ? ", written take the fourth byte" : "");
      EXPECT_EQ(byWeights, expected) << k.Describe(isa) << (fourth ? ", written take the fourth byte" : "");
    });
  }
}

// Indices two bytes apart (a view of 8-bit depth with 2 bytes a pixel): only every other
// byte is an index, and the bytes between keep their values.
TEST_F(OnePassBodiesTest, IndicesApartBlendOnlyTheirOwnBytes) {
  constexpr int kStep = 2;
  std::vector<Lane> palette(InversePalette::kMaxEntries);
  for (Lane& l : palette) l = static_cast<Lane>(random());
  const std::vector<std::uint8_t> inverse = RandomBytes(random, InversePalette::kCellCount);
  for (int i = 0; i < kCases / 10 && !HasFailure(); ++i) {
    const int n = static_cast<int>(random() % (kMaxPixels + 1));
    const std::vector<std::uint8_t> d = RandomBytes(random, static_cast<std::size_t>(n) * kStep + kGuardPixels);
    const std::vector<std::uint8_t> c = RandomBytes(random, static_cast<std::size_t>(n) * kLaneBytes);
    std::vector<std::uint16_t> w(static_cast<std::size_t>(n));
    std::vector<std::uint8_t> touched(static_cast<std::size_t>(n));
    std::vector<std::uint8_t> expected = d;
    for (int p = 0; p < n; ++p) {
      w[p] = static_cast<std::uint16_t>(Pick(random, {0, 1, 128, 255, 256}));
      touched[p] = static_cast<std::uint8_t>(random() % 4 != 0 ? 1 : 0);
      if (touched[p] != 0)
        expected[p * kStep] = IndexOf(inverse, MixLanes(palette[d[p * kStep]], LoadLane(&c[p * kLaneBytes]), w[p]));
    }
    ForEachInstructionSet([&](LaneIsa isa) {
      std::vector<std::uint8_t> drawn = d;
      lanes::BlendIntoIndices(isa, palette.data(), inverse.data(), drawn.data(), kStep, c.data(), w.data(),
                              touched.data(), n);
      EXPECT_EQ(drawn, expected) << n << " pixels, instruction set " << static_cast<int>(isa);
    });
  }
}

// The palette's lanes hold each entry's red, green and blue, whatever its flags byte.
TEST_F(OnePassBodiesTest, PaletteLanesHoldTheEntriesColoursWithoutTheirFlags) {
  const std::vector<std::uint8_t> entries = RandomBytes(random, InversePalette::kMaxEntries * InversePalette::kEntrySize);
  InversePalette palette{};
  palette.entries = const_cast<std::uint8_t*>(entries.data());
  std::vector<Lane> lanes(InversePalette::kMaxEntries);
  lanes::PaletteLanes(palette, lanes.data());
  for (int i = 0; i < InversePalette::kMaxEntries; ++i) {
    const std::uint8_t* e = &entries[static_cast<std::size_t>(i) * InversePalette::kEntrySize];
    EXPECT_EQ(lanes[i], static_cast<Lane>(e[2] | e[1] << 8 | e[0] << 16)) << "entry " << i;
  }
}

}  // namespace
}  // namespace tessera::testing::differential
