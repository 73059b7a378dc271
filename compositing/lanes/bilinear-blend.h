// The bilinear blend of four neighbours at a fixed-point position (8 fraction bits), on
// channels and on the lanes of a span of such pixels (BilinearLanes).
//
// The weights come from the fractions tx, ty (0..255) with the truncation of the 32-bit
// machine:  w11 = (tx * ty) >> 8,  w10 = tx - w11,  w01 = ty - w11,  w00 = 256 - ty - w10.
// With a = 256 - tx, b = 256 - ty this makes w00 = (a * b) >> 8, so every weight is at
// least 0 and they sum to 256: a channel's blend never leaves the range of its inputs.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/vector-ops.h"

namespace tessera {

constexpr std::int32_t kFractionMask = 0xff;  // fraction of a 1/256-pixel position
constexpr std::int32_t kWeightOne = 256;      // the sum of the four weights

struct BilinearWeights {
  std::int32_t w00, w10, w01, w11;  // pixel, right, down, down-right
};

inline BilinearWeights BilinearWeightsOf(std::int32_t tx, std::int32_t ty) {
  const std::int32_t w11 = (tx * ty) >> kWeightShift;
  const std::int32_t w10 = tx - w11;
  const std::int32_t w01 = ty - w11;
  return {kWeightOne - ty - w10, w10, w01, w11};
}

// (w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11) >> 8; at most the largest input.
inline std::int32_t Bilinear(const BilinearWeights& w, std::int32_t p00, std::int32_t p10,
                             std::int32_t p01, std::int32_t p11) {
  return (w.w00 * p00 + w.w10 * p10 + w.w01 * p01 + w.w11 * p11) >> kWeightShift;
}

// --- the blend of four neighbours' lanes ---------------------------------------------------
//
// Each byte of a lane (the three channels and the fourth byte alike) is blended with the
// weights above: w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11 is at most 256 * 255, so the
// sum and every product fit 16 unsigned bits and the lanes bodies compute it exactly. The
// bodies are written once over the vector vocabulary (vector-ops.h).

namespace lanes {

// The four neighbours' lanes of n pixels, and each pixel's fractions (0..255).
struct NeighbourLanes {
  const Lane* p00;
  const Lane* p10;
  const Lane* p01;
  const Lane* p11;
  const std::uint16_t* tx;
  const std::uint16_t* ty;
};

TESSERA_LANE_ENTRY inline void BilinearLanesScalar(const NeighbourLanes& q, Lane* out, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    const BilinearWeights w = BilinearWeightsOf(q.tx[i], q.ty[i]);
    Lane l = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const auto byte = [shift](Lane v) { return static_cast<std::int32_t>(v >> shift & 0xffu); };
      l |= static_cast<Lane>(Bilinear(w, byte(q.p00[i]), byte(q.p10[i]), byte(q.p01[i]), byte(q.p11[i]))) << shift;
    }
    out[i] = l;
  }
}

// One register of pixels: their four neighbours' lanes and fractions (0..255), each in the
// low word of a 32-bit lane whose high word is 0. Every weight and product then stays in
// its lane's low word, so word ops compute the lanes' 32-bit sums.
template <class Ops>
TESSERA_LANE_INLINE typename Ops::V BilinearQuadsOf(typename Ops::V p00, typename Ops::V p10, typename Ops::V p01,
                                                    typename Ops::V p11, typename Ops::V tx, typename Ops::V ty) {
  constexpr int kHalfBits = 16;
  const auto zero = Ops::Zero();
  const auto w11 = Ops::template ShrU<kWeightShift>(Ops::MulLo(tx, ty));  // tx * ty < 2^16
  const auto w10 = Ops::Sub(tx, w11);
  const typename Ops::V p[4] = {p00, p10, p01, p11};
  const typename Ops::V w[4] = {Ops::Sub(Ops::Sub(Ops::Splat32(kWeightOne), ty), w10), w10, Ops::Sub(ty, w11), w11};
  auto sumLo = zero, sumHi = zero;
  // Unrolled also at -O2, so that the neighbours and weights stay in registers.
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    // Per 16-byte block the byte unpacks take its pixels 0, 1 (lo) and 2, 3 (hi).
    const auto pair = Ops::Or(w[k], Ops::template Shl32<kHalfBits>(w[k]));  // (w, w) per pixel
    sumLo = Ops::Add(sumLo, Ops::MulLo(Ops::UnpackLo8(p[k], zero), Ops::UnpackLo32(pair, pair)));
    sumHi = Ops::Add(sumHi, Ops::MulLo(Ops::UnpackHi8(p[k], zero), Ops::UnpackHi32(pair, pair)));
  }
  return Ops::PackBytesU(Ops::template ShrU<kWeightShift>(sumLo), Ops::template ShrU<kWeightShift>(sumHi));
}

// Pixels on their source rows (ty 0): w01 = w11 = 0, w10 = tx, w00 = 256 - tx, so the blend
// is the two upper neighbours' alone, the same bytes for half the products.
template <class Ops>
TESSERA_LANE_INLINE typename Ops::V BilinearAcrossOf(typename Ops::V p00, typename Ops::V p10, typename Ops::V tx) {
  constexpr int kHalfBits = 16;
  const auto zero = Ops::Zero();
  const auto w00 = Ops::Sub(Ops::Splat32(kWeightOne), tx);
  const auto pair00 = Ops::Or(w00, Ops::template Shl32<kHalfBits>(w00));
  const auto pair10 = Ops::Or(tx, Ops::template Shl32<kHalfBits>(tx));
  const auto lo = Ops::Add(Ops::MulLo(Ops::UnpackLo8(p00, zero), Ops::UnpackLo32(pair00, pair00)),
                           Ops::MulLo(Ops::UnpackLo8(p10, zero), Ops::UnpackLo32(pair10, pair10)));
  const auto hi = Ops::Add(Ops::MulLo(Ops::UnpackHi8(p00, zero), Ops::UnpackHi32(pair00, pair00)),
                           Ops::MulLo(Ops::UnpackHi8(p10, zero), Ops::UnpackHi32(pair10, pair10)));
  return Ops::PackBytesU(Ops::template ShrU<kWeightShift>(lo), Ops::template ShrU<kWeightShift>(hi));
}

// The whole registers of n pixels; answers how many it blended.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t BilinearSteps(Ops, const NeighbourLanes& q, Lane* out, std::int32_t n) {
  const auto bytes = [](const Lane* lanes) { return reinterpret_cast<const std::uint8_t*>(lanes); };
  std::int32_t i = 0;
  for (; i + Ops::kLanes <= n; i += Ops::kLanes) {
    const auto p00 = Ops::LoadLanes(bytes(q.p00 + i)), p10 = Ops::LoadLanes(bytes(q.p10 + i));
    const auto tx = Ops::LoadWordsAs32(q.tx + i), ty = Ops::LoadWordsAs32(q.ty + i);
    // Magnified rows fall on their source rows every so often; turned and twisted ones rarely.
    const auto blended = !Ops::AnyNonZero(ty) ? BilinearAcrossOf<Ops>(p00, p10, tx)
                                              : BilinearQuadsOf<Ops>(p00, p10, Ops::LoadLanes(bytes(q.p01 + i)),
                                                                     Ops::LoadLanes(bytes(q.p11 + i)), tx, ty);
    Ops::StoreLanes(reinterpret_cast<std::uint8_t*>(out + i), blended);
  }
  return i;
}

#if TESSERA_LANES_AVX2
// The register form the AVX2 gathers blend with (rotate-gather-avx2.h, swirl-span-gather.cpp).
TESSERA_AVX2_FUNCTION TESSERA_LANE_INLINE __m256i BilinearQuads256(const __m256i (&p)[4], __m256i tx, __m256i ty) {
  return BilinearQuadsOf<Avx2Ops>({p[0]}, {p[1]}, {p[2]}, {p[3]}, {tx}, {ty}).v;
}
#endif

// out[i]: every byte of the four neighbours' lanes of pixel i blended by its fractions.
// Out of line as a whole: its callers' gathering loops are compiled apart from the choice
// of set (inlined into them, Swirl's 5-5-5 gathering loop spilled its words to the stack,
// measured 9.3 -> 39 ns a pixel at a 1024 square).
TESSERA_LANE_ENTRY inline void BilinearLanes(LaneIsa isa, const NeighbourLanes& q, Lane* out, std::int32_t n) {
  // The scalar tier is the plain loop, which compilers vectorise better than the scalar set.
  if (isa == LaneIsa::kScalar) return BilinearLanesScalar(q, out, 0, n);
  ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA {
    const std::int32_t done = BilinearSteps(ops, q, out, n);
    if (done < n) BilinearLanesScalar(q, out, done, n);
  });
}

}  // namespace lanes

}  // namespace tessera
