// The vector vocabulary's sets (scalar, SSE2, AVX2 where the processor has it) running the
// bodies written once over them, against the plain loops lane by lane, over seeded random
// bytes, weights, alpha, rules and shifts: every set must give the same bytes on the pixels
// its steps cover and leave the rest alone. The scalar set is held to SSE2's meaning of
// every op this way, though no tier runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compositing/lanes/bilinear-blend.h"
#include "compositing/lanes/blend.h"
#include "compositing/lanes/converters.h"
#include "compositing/lanes/index-one-pass.h"
#include "compositing/lanes/map-op.h"
#include "compositing/lanes/one-pass.h"
#include "compositing/lanes/vector-ops.h"
#include "compositing/lanes/weights.h"
#include "interface/inverse-palette.h"
#include "effects/colour/rgb-shift-lanes.h"
#include "effects/texture/snow-noise-lanes.h"
#include "tests/differential/pick.h"

namespace tessera::testing::differential {
namespace {

using lanes::ScalarOps;

constexpr int kCases = 400;
constexpr int kMaxPixels = 70;  // several registers of every set, and a part of one

std::vector<std::uint8_t> Bytes(std::mt19937& random, std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(random());
  return b;
}

template <class Ops>
const char* NameOf() {
  if constexpr (std::is_same_v<Ops, ScalarOps>) return "scalar";
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Ops, lanes::Sse2Ops>) return "sse2";
#endif
  return "avx2";
}

// check(ops) once for every set the build and the processor have.
template <class Check>
void ForEachSet(Check&& check) {
  check(ScalarOps{});
#if defined(__SSE2__)
  check(lanes::Sse2Ops{});
#endif
#if TESSERA_LANES_AVX2
  LaneIsaCeiling() = LaneIsa::kAvx2;
  if (BestLaneIsa() == LaneIsa::kAvx2) lanes::WithAvx2(check);
#endif
}

lanes::AlphaRule RandomAlphaRule(std::mt19937& random) {
  const auto bound = [&] { return lanes::ClampedBound(Pick(random, {-1, 0, 1, 127, 254, 255, int(random() % 256)})); };
  return {bound(), bound(), static_cast<std::uint16_t>(Pick(random, {0, 255, int(random() % 256)})),
          random() % 2 == 0};
}
lanes::ClampedShift RandomShift(std::mt19937& random) {
  const auto one = [&] { return Pick(random, {0, 255, -255, 300, -300, int(random() % 601) - 300}); };
  return lanes::ClampedShiftOf(one(), one(), one());
}

// The set's bytes equal the plain loops' on the first `done` pixels, and the rest are the
// input's. A recoloured lane's fourth byte is no channel's (lane.h), and the plain loops
// write it 0: with channelsOnly it is not compared.
void ExpectCovered(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want,
                   const std::vector<std::uint8_t>& input, std::int32_t done, int pixelBytes, const std::string& what,
                   bool channelsOnly = false) {
  constexpr std::size_t kFourth = kLaneBytes - 1;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const bool covered = static_cast<std::int32_t>(i) < done * pixelBytes;
    if (channelsOnly && covered && i % kLaneBytes == kFourth) continue;
    ASSERT_EQ(got[i], covered ? want[i] : input[i]) << what << ", byte " << i;
  }
}
// The same where the steps must cover every whole register of n pixels, `lanes` a register.
void ExpectSame(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want,
                const std::vector<std::uint8_t>& input, std::int32_t done, std::int32_t n, int lanes,
                int pixelBytes, const std::string& what, bool channelsOnly = false) {
  ASSERT_EQ(done, n - n % lanes) << what;
  ExpectCovered(got, want, input, done, pixelBytes, what, channelsOnly);
}

TEST(VectorSetsTest, BlendMatchesThePlainLoop) {
  std::mt19937 random(1501);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto d = Bytes(random, kLaneBytes * n), c = Bytes(random, kLaneBytes * n);
    std::vector<std::uint16_t> w(n);
    for (auto& x : w) x = static_cast<std::uint16_t>(Pick(random, {0, 256, 255, 1, int(random() % 257)}));
    std::vector<std::uint8_t> want = d;
    lanes::BlendScalar(want.data(), c.data(), w.data(), 0, n);
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      std::vector<std::uint8_t> got = d;
      const std::int32_t done = lanes::BlendSteps(ops, got.data(), c.data(), w.data(), n);
      ExpectSame(got, want, d, done, n, Ops::kLanes, kLaneBytes, std::string(NameOf<Ops>()) + " blend");
    });
  }
}

TEST(VectorSetsTest, OnePassLanesMatchThePlainLoop) {
  std::mt19937 random(1502);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto d = Bytes(random, kLaneBytes * n), c = Bytes(random, kLaneBytes * n);
    auto a = Bytes(random, n);
    if (random() % 3 == 0) std::fill(a.begin(), a.end(), static_cast<std::uint8_t>(Pick(random, {0, 255})));
    const lanes::AlphaRule rule = RandomAlphaRule(random);
    const lanes::ShiftOp<8> op8 = RandomShift(random);
    const lanes::ShiftOp<5> op5 = RandomShift(random);
    std::vector<std::uint8_t> want8 = d, want5 = d;
    lanes::RecolourBlendScalar(op8, rule, want8.data(), c.data(), a.data(), 0, n);
    lanes::RecolourBlendScalar(op5, rule, want5.data(), c.data(), a.data(), 0, n);
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      std::vector<std::uint8_t> got8 = d, got5 = d;
      lanes::RecolourBlendSteps(ops, op8, rule, got8.data(), c.data(), a.data(), n);
      lanes::RecolourBlendSteps(ops, op5, rule, got5.data(), c.data(), a.data(), n);
      // The walks take every pixel, the last through a padded copy.
      EXPECT_EQ(got8, want8) << NameOf<Ops>() << " one pass, 8 bits, " << n << " pixels";
      EXPECT_EQ(got5, want5) << NameOf<Ops>() << " one pass, 5 bits, " << n << " pixels";
    });
  }
}

TEST(VectorSetsTest, OnePassWordsMatchThePlainLoop) {
  std::mt19937 random(1503);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto d = Bytes(random, 2 * n), c = Bytes(random, 2 * n);
    const auto a = Bytes(random, n);
    const lanes::AlphaRule rule = RandomAlphaRule(random);
    const lanes::ShiftOp<5> op = RandomShift(random);
    std::vector<std::uint8_t> want = d;
    lanes::RecolourBlendWordsScalar(op, rule, want.data(), c.data(), a.data(), 0, n);
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      std::vector<std::uint8_t> got = d;
      lanes::RecolourBlendWordsSteps(ops, op, rule, got.data(), c.data(), a.data(), n);
      EXPECT_EQ(got, want) << NameOf<decltype(ops)>() << " words, " << n << " pixels";
    });
  }
}

TEST(VectorSetsTest, MapOpAndNoiseMatchThePlainLoops) {
  std::mt19937 random(1504);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto in = Bytes(random, kLaneBytes * n), noise = Bytes(random, n);
    const lanes::ShiftOp<5> op = RandomShift(random);
    const Lane lowered = LoweredLaneBytes(static_cast<std::int32_t>(random() % 8));
    std::vector<std::uint8_t> mapped(in.size()), noisy8(in.size()), noisy5(in.size());
    lanes::MapOpScalar(op, in.data(), mapped.data(), 0, n);
    const snow_lanes::NoiseOp<8> noise8{lowered};
    const snow_lanes::NoiseOp<5> noise5{lowered};
    lanes::MapOpScalar(noise8, in.data(), noisy8.data(), 0, n, noise.data());
    lanes::MapOpScalar(noise5, in.data(), noisy5.data(), 0, n, noise.data());
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      const std::string set = NameOf<Ops>();
      std::vector<std::uint8_t> got = in;
      ExpectSame(got, mapped, in, lanes::MapOpSteps(ops, op, in.data(), got.data(), n), n, Ops::kLanes, kLaneBytes,
                 set + " map op", true);
      got = in;
      ExpectSame(got, noisy8, in, lanes::MapOpSteps(ops, noise8, in.data(), got.data(), n, noise.data()), n,
                 Ops::kLanes, kLaneBytes, set + " noise, 8 bits", true);
      got = in;
      ExpectSame(got, noisy5, in, lanes::MapOpSteps(ops, noise5, in.data(), got.data(), n, noise.data()), n,
                 Ops::kLanes, kLaneBytes, set + " noise, 5 bits", true);
    });
  }
}

TEST(VectorSetsTest, ConvertersAndWeightsMatchThePlainLoops) {
  std::mt19937 random(1505);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto words = Bytes(random, 2 * n), lanesIn = Bytes(random, kLaneBytes * n);
    auto touched = Bytes(random, n);
    for (auto& x : touched) x = x % 2;
    std::vector<std::uint8_t> fromWords(kLaneBytes * n), toWords = words;
    for (std::int32_t i = 0; i < n; ++i) {
      StoreLane(&fromWords[kLaneBytes * i], lanes::LaneOf555(words[2 * i] | std::uint32_t{words[2 * i + 1]} << 8));
      if (touched[i] == 0) continue;
      const std::uint32_t w = lanes::WordOfLane(LoadLane(&lanesIn[kLaneBytes * i]));
      toWords[2 * i] = static_cast<std::uint8_t>(w);
      toWords[2 * i + 1] = static_cast<std::uint8_t>(w >> 8);
    }
    const lanes::AlphaRule rule = RandomAlphaRule(random);
    const auto alpha = Bytes(random, n);
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      const std::string set = NameOf<Ops>();
      std::vector<std::uint8_t> got(fromWords.size());
      const std::int32_t from = lanes::From555Steps(ops, words.data(), got.data(), n);
      ExpectSame(got, fromWords, std::vector<std::uint8_t>(got.size()), from, n, Ops::kLanes, kLaneBytes,
                 set + " from 5-5-5");
      got = words;
      ExpectSame(got, toWords, words, lanes::To555Steps(ops, lanesIn.data(), touched.data(), got.data(), n), n,
                 Ops::kLanes, 2, set + " to 5-5-5");
      std::vector<std::uint16_t> w(n, 0xffff);
      std::vector<std::uint8_t> flags(n, 0xff);
      std::uint32_t any = 0;
      const std::int32_t filled = lanes::WeightsSteps(ops, rule, alpha.data(), w.data(), flags.data(), n, any);
      ASSERT_EQ(filled, n - n % Ops::kWords) << set << " weights";
      std::uint32_t anyWanted = 0;
      for (std::int32_t i = 0; i < filled; ++i) {
        const bool on = alpha[i] > rule.transparent;
        anyWanted |= on ? 1u : 0u;
        ASSERT_EQ(w[i], on ? lanes::RuleWeight(rule, alpha[i]) : 0) << set << " weight " << i;
        ASSERT_EQ(flags[i], on ? 1 : 0) << set << " touched " << i;
      }
      EXPECT_EQ(any, anyWanted) << set << " any touched";
    });
  }
}

// Packed 3-byte pixels both ways, on every set (AVX2 reads and writes two 12-byte blocks).
TEST(VectorSetsTest, PackedBytesMatchThePlainLoops) {
  std::mt19937 random(1506);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto packed = Bytes(random, 3 * n);
    auto lanesIn = Bytes(random, kLaneBytes * n);
    std::vector<std::uint8_t> wantLanes(kLaneBytes * n), wantPacked(3 * n);
    for (std::int32_t i = 0; i < n; ++i) {
      std::memcpy(&wantLanes[kLaneBytes * i], &packed[3 * i], 3);
      std::memcpy(&wantPacked[3 * i], &lanesIn[kLaneBytes * i], 3);
    }
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      const std::string set = NameOf<Ops>();
      std::vector<std::uint8_t> got(wantLanes.size());
      const std::int32_t from = lanes::FromPackedSteps(ops, packed.data(), got.data(), n);
      EXPECT_EQ(from, n < Ops::kLanes + 2 ? 0 : (n - 2) - (n - 2) % Ops::kLanes) << set << " from packed";
      ExpectCovered(got, wantLanes, std::vector<std::uint8_t>(got.size()), from, kLaneBytes, set + " from packed");
      got.assign(3 * n, 0);
      ExpectSame(got, wantPacked, std::vector<std::uint8_t>(got.size()),
                 lanes::ToPackedSteps(ops, lanesIn.data(), got.data(), n), n, Ops::kLanes, 3, set + " to packed");
    });
  }
}

// Palette indices recoloured, blended and set back through the inverse table, against the
// arithmetic pixel by pixel: random tables, so that any lane or cell taken from the wrong
// pixel shows. The rows cross a span's end (kSpanPixels) where they are long enough.
TEST(VectorSetsTest, OnePassIndicesMatchThePlainLoop) {
  std::mt19937 random(1509);
  std::vector<Lane> palette(InversePalette::kMaxEntries), colours(InversePalette::kMaxEntries);
  for (auto& l : palette) l = static_cast<Lane>(random());
  for (auto& l : colours) l = static_cast<Lane>(random());
  const auto inverse = Bytes(random, InversePalette::kCellCount);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto d = Bytes(random, n), c = Bytes(random, n);
    auto a = Bytes(random, n);
    if (random() % 3 == 0) std::fill(a.begin(), a.end(), static_cast<std::uint8_t>(Pick(random, {0, 255})));
    const lanes::AlphaRule rule = RandomAlphaRule(random);
    const lanes::ShiftOp<8> op = RandomShift(random);
    std::vector<std::uint8_t> want = d;
    for (std::int32_t i = 0; i < n; ++i) {
      if (a[i] <= rule.transparent) continue;
      std::uint8_t under[kLaneBytes], over[kLaneBytes];
      StoreLane(under, palette[d[i]]);
      StoreLane(over, op.ApplyScalar(colours[c[i]]));
      const std::uint16_t w = lanes::RuleWeight(rule, a[i]);
      lanes::BlendScalar(under, over, &w, 0, 1);
      want[i] = inverse[lanes::CellOfLane(LoadLane(under))];
    }
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      std::vector<std::uint8_t> got = d;
      const std::int32_t done = lanes::RecolourBlendIndicesSteps(ops, op, rule, colours.data(), palette.data(),
                                                                 inverse.data(), got.data(), c.data(), a.data(), n);
      ExpectSame(got, want, d, done, n, lanes::kVectorPixels, 1, std::string(NameOf<Ops>()) + " indices");
    });
  }
}

// The bilinear blend of four neighbours' lanes, on every set: the fractions' edges (0, 1,
// 255) and random ones, and spans whose rows all lie on source rows (ty 0), which the sets
// blend from the upper neighbours alone. Every byte stays within its four inputs.
TEST(VectorSetsTest, BilinearLanesMatchThePlainLoop) {
  std::mt19937 random(1507);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    std::vector<Lane> p[4];
    for (auto& lanes : p) {
      lanes.resize(n);
      for (auto& l : lanes) l = static_cast<Lane>(Pick(random, {0, -1, int(random())}));
    }
    const bool onSourceRows = random() % 4 == 0;
    std::vector<std::uint16_t> tx(n), ty(n);
    const auto fraction = [&] { return static_cast<std::uint16_t>(Pick(random, {0, 1, 255, 128, int(random() % 256)})); };
    for (std::int32_t i = 0; i < n; ++i) {
      tx[i] = fraction();
      ty[i] = onSourceRows ? 0 : fraction();
    }
    const lanes::NeighbourLanes q{p[0].data(), p[1].data(), p[2].data(), p[3].data(), tx.data(), ty.data()};
    std::vector<Lane> want(n);
    lanes::BilinearLanesScalar(q, want.data(), 0, n);
    for (std::int32_t i = 0; i < n; ++i) {
      for (int shift = 0; shift < 32; shift += 8) {
        const auto byte = [shift](Lane v) { return v >> shift & 0xffu; };
        Lane lo = byte(p[0][i]), hi = lo;
        for (const auto& lanes : p) {
          if (onSourceRows && (&lanes == &p[2] || &lanes == &p[3])) continue;  // weight 0
          lo = std::min(lo, byte(lanes[i]));
          hi = std::max(hi, byte(lanes[i]));
        }
        ASSERT_TRUE(byte(want[i]) >= lo && byte(want[i]) <= hi) << "plain loop, pixel " << i << ", shift " << shift;
      }
    }
    const Lane kUntouched = 0xa5a5a5a5u;
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      std::vector<Lane> got(n, kUntouched);
      const std::int32_t done = lanes::BilinearSteps(ops, q, got.data(), n);
      ASSERT_EQ(done, n - n % Ops::kLanes) << NameOf<Ops>() << " bilinear";
      for (std::int32_t i = 0; i < n; ++i)
        ASSERT_EQ(got[i], i < done ? want[i] : kUntouched) << NameOf<Ops>() << " bilinear, pixel " << i;
    });
  }
}

// Lanes blended into palette indices by the weights of their alpha, and (Mosaic's samples)
// the written ones taking the index in their lane's fourth byte, against the arithmetic.
// A palette's lanes of random bytes, and the plain loop's index of one destination index's
// lane blended with a lane of c by the weight w.
std::vector<Lane> RandomPalette(std::mt19937& random) {
  std::vector<Lane> palette(InversePalette::kMaxEntries);
  for (auto& l : palette) l = static_cast<Lane>(random());
  return palette;
}
std::uint8_t BlendedIndex(const std::vector<Lane>& palette, const std::vector<std::uint8_t>& inverse, std::uint8_t d,
                          const std::uint8_t* c, std::uint16_t w) {
  std::uint8_t under[kLaneBytes];
  StoreLane(under, palette[d]);
  lanes::BlendScalar(under, c, &w, 0, 1);
  return inverse[lanes::CellOfLane(LoadLane(under))];
}
// The plain loop's indices of lanes c blended into d by the weights w where touched: first
// blended, then with the written pixels (weight 256) taking their lane's fourth byte.
std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> WantedIndices(
    const std::vector<Lane>& palette, const std::vector<std::uint8_t>& inverse, const std::vector<std::uint8_t>& d,
    const std::vector<std::uint8_t>& c, const std::vector<std::uint8_t>& touched, const std::vector<std::uint16_t>& w) {
  std::vector<std::uint8_t> blended = d, taking = d;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (touched[i] == 0) continue;
    blended[i] = BlendedIndex(palette, inverse, d[i], &c[kLaneBytes * i], w[i]);
    taking[i] = w[i] == kWriteWeight ? c[kLaneBytes * i + kLaneBytes - 1] : blended[i];
  }
  return {blended, taking};
}
// Both forms of a blend into indices (blended, taking the fourth bytes), each drawn into a
// copy of d and answering how many pixels it drew, against WantedIndices.
struct IndexForms {
  std::vector<std::uint8_t> blended, taking;
  std::int32_t blendedDone = 0, takingDone = 0;
};
void ExpectBothIndexForms(const IndexForms& got, const std::vector<std::uint8_t>& d,
                          const std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>& want, std::int32_t n,
                          std::int32_t lanes, const std::string& what) {
  ExpectSame(got.blended, want.first, d, got.blendedDone, n, lanes, 1, what);
  ExpectSame(got.taking, want.second, d, got.takingDone, n, lanes, 1, what + ", fourth bytes taken");
}

TEST(VectorSetsTest, LanesIntoIndicesMatchThePlainLoop) {
  std::mt19937 random(1508);
  const auto palette = RandomPalette(random);
  const auto inverse = Bytes(random, InversePalette::kCellCount);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto d = Bytes(random, n), c = Bytes(random, kLaneBytes * n);
    auto a = Bytes(random, n);
    if (random() % 3 == 0) std::fill(a.begin(), a.end(), static_cast<std::uint8_t>(Pick(random, {0, 255})));
    const lanes::AlphaRule rule = RandomAlphaRule(random);
    std::vector<std::uint8_t> touched(n);
    std::vector<std::uint16_t> w(n);
    for (std::int32_t i = 0; i < n; ++i) {
      touched[i] = a[i] > rule.transparent;
      w[i] = lanes::RuleWeight(rule, a[i]);
    }
    const auto want = WantedIndices(palette, inverse, d, c, touched, w);
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      IndexForms got{d, d};
      got.blendedDone = lanes::BlendLanesIntoIndicesSteps<false>(ops, rule, palette.data(), inverse.data(),
                                                                 got.blended.data(), c.data(), a.data(), n);
      got.takingDone = lanes::BlendLanesIntoIndicesSteps<true>(ops, rule, palette.data(), inverse.data(),
                                                               got.taking.data(), c.data(), a.data(), n);
      ExpectBothIndexForms(got, d, want, n, Ops::kLanes, std::string(NameOf<Ops>()) + " lanes into indices");
    });
  }
}

// The precomputed-weights path of the resampling sinks: the touched flags and weights as
// WeightsOf leaves them, with weights of 256 where a fourth byte is taken; and the palette
// lanes the other sets read into a buffer.
TEST(VectorSetsTest, WeightedLanesIntoIndicesAndPaletteLanesMatchThePlainLoops) {
  std::mt19937 random(1510);
  const auto palette = RandomPalette(random);
  const auto inverse = Bytes(random, InversePalette::kCellCount);
  for (int t = 0; t < kCases; ++t) {
    const std::int32_t n = static_cast<std::int32_t>(random() % kMaxPixels);
    const auto d = Bytes(random, n), c = Bytes(random, kLaneBytes * n);
    auto touched = Bytes(random, n);
    const bool allUntouched = random() % 4 == 0;
    for (auto& x : touched) x = allUntouched ? 0 : x % 2;
    std::vector<std::uint16_t> w(n);
    for (std::int32_t i = 0; i < n; ++i)
      w[i] = touched[i] == 0 ? 0 : static_cast<std::uint16_t>(Pick(random, {int(kWriteWeight), int(random() % kWriteWeight) + 1}));
    std::vector<std::uint8_t> lanesOf(kLaneBytes * n);
    for (std::int32_t i = 0; i < n; ++i) StoreLane(&lanesOf[kLaneBytes * i], palette[d[i]]);
    const auto want = WantedIndices(palette, inverse, d, c, touched, w);
    ForEachSet([&](auto ops) TESSERA_LANE_LAMBDA {
      using Ops = decltype(ops);
      const std::string set = NameOf<Ops>();
      IndexForms forms{d, d};
      forms.blendedDone = lanes::BlendIntoIndicesSteps<false>(ops, palette.data(), inverse.data(),
                                                              forms.blended.data(), c.data(), w.data(),
                                                              touched.data(), n);
      forms.takingDone = lanes::BlendIntoIndicesSteps<true>(ops, palette.data(), inverse.data(), forms.taking.data(),
                                                            c.data(), w.data(), touched.data(), n);
      ExpectBothIndexForms(forms, d, want, n, Ops::kLanes, set + " weighted lanes into indices");
      std::vector<std::uint8_t> got(lanesOf.size(), 0);
      const std::int32_t done = lanes::FromIndicesSteps(ops, d.data(), palette.data(), got.data(), n);
      ExpectSame(got, lanesOf, std::vector<std::uint8_t>(got.size()), done, n, Ops::kLanes, kLaneBytes,
                 set + " palette lanes of indices");
    });
  }
}

}  // namespace
}  // namespace tessera::testing::differential
