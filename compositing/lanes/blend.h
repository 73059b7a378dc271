// The blend of lanes by 0..256 weights, d + (((c - d) * w) >> 8) per channel with the
// fourth byte of d kept, written once over the vector vocabulary (vector-ops.h), and the
// in-register blend of a lane's bytes that the one-pass bodies share.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/vector-ops.h"

namespace tessera {
namespace lanes {

// --- blend: d + (((c - d) * w) >> 8) per channel, the fourth byte of d kept ----------------
//
// Weights are 0..256 (256 writes c). In 16-bit words: x = c - d is -255..255, so x << 7
// fits (|x| * 128 <= 32640) and w << 1 is at most 512; the high half of their signed
// product is (x * w * 256) >> 16 = (x * w) >> 8 rounded down, which is the arithmetic shift.

TESSERA_LANE_ENTRY inline void BlendScalar(std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w, std::int32_t from,
                        std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    const Lane dl = LoadLane(d + kLaneBytes * i), cl = LoadLane(c + kLaneBytes * i);
    Lane out = dl & kFourthByte;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::int32_t dv = static_cast<std::int32_t>(dl >> shift & 0xffu);
      const std::int32_t cv = static_cast<std::int32_t>(cl >> shift & 0xffu);
      out |= static_cast<Lane>(dv + (((cv - dv) * w[i]) >> 8)) << shift;
    }
    StoreLane(d + kLaneBytes * i, out);
  }
}

constexpr int kBlendWordShift = 7;  // x << 7 times 2w: the product's high word is (x * w) >> 8
constexpr int kByteBits = 8;

// Channels of 0..255 in words, blended by doubled weights (w2 = 2w).
template <class Ops>
TESSERA_LANE_INLINE typename Ops::V BlendWords(typename Ops::V d16, typename Ops::V c16, typename Ops::V w2) {
  const auto x = Ops::template Shl<kBlendWordShift>(Ops::Sub(c16, d16));
  return Ops::Add(d16, Ops::MulHi(x, w2));
}

// A lane's bytes blended in place as two sets of words: the even bytes (channels 0 and 2)
// masked, the odd ones (channel 1 and the fourth byte) shifted down. wEven holds a lane's
// weight, doubled, in both halves of its 32-bit lane, wOdd in the low half only: the odd
// set blends the fourth byte with weight 0, so it keeps its value. No byte is unpacked,
// and each result is 0..255, so no lane spills into the next.
template <class Ops>
TESSERA_LANE_INLINE typename Ops::V BlendBytes(typename Ops::V d, typename Ops::V c, typename Ops::V wEven,
                                               typename Ops::V wOdd) {
  const auto low = Ops::Splat(0x00ff);
  const auto even = BlendWords<Ops>(Ops::And(d, low), Ops::And(c, low), wEven);
  const auto odd = BlendWords<Ops>(Ops::template ShrU<kByteBits>(d), Ops::template ShrU<kByteBits>(c), wOdd);
  return Ops::Or(even, Ops::template Shl<kByteBits>(odd));
}

// The even bytes' weights of BlendBytes from the odd ones': the low half's in both.
template <class Ops>
TESSERA_LANE_INLINE typename Ops::V EvenWeights(typename Ops::V odd) {
  constexpr int kHalfBits = 16;
  return Ops::Or(odd, Ops::template Shl32<kHalfBits>(odd));
}

// The whole registers of n lanes; answers how many it blended.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t BlendSteps(Ops, std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w,
                                            std::int32_t n) {
  std::int32_t i = 0;
  for (; i + Ops::kLanes <= n; i += Ops::kLanes) {
    const auto wOdd = Ops::template Shl32<1>(Ops::LoadWordsAs32(w + i));
    const auto blended = BlendBytes<Ops>(Ops::LoadLanes(d + kLaneBytes * i), Ops::LoadLanes(c + kLaneBytes * i),
                                         EvenWeights<Ops>(wOdd), wOdd);
    Ops::StoreLanes(d + kLaneBytes * i, blended);
  }
  return i;
}

inline void Blend(LaneIsa isa, std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w, std::int32_t n) {
  // The scalar tier is the plain loop, which compilers vectorise better than the scalar set.
  if (isa == LaneIsa::kScalar) return BlendScalar(d, c, w, 0, n);
  ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA {
    const std::int32_t done = BlendSteps(ops, d, c, w, n);
    if (done < n) BlendScalar(d, c, w, done, n);
  });
}

}  // namespace lanes
}  // namespace tessera
