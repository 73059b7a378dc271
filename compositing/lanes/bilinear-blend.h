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
// sum and every product fit 16 unsigned bits and the lanes bodies compute it exactly.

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

inline void BilinearLanesScalar(const NeighbourLanes& q, Lane* out, std::int32_t from, std::int32_t n) {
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

#if defined(__SSE2__)
// The four weights of eight pixels in 16-bit lanes.
struct WeightWords128 {
  __m128i w00, w10, w01, w11;
};
inline WeightWords128 WeightWordsOf(__m128i tx, __m128i ty) {
  const __m128i w11 = _mm_srli_epi16(_mm_mullo_epi16(tx, ty), kWeightShift);
  const __m128i w10 = _mm_sub_epi16(tx, w11);
  return {_mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(kWeightOne), ty), w10), w10, _mm_sub_epi16(ty, w11), w11};
}
// Four pixels' lanes blended by weights spread over their channels: lo holds pixels 0, 1
// and hi pixels 2, 3, each weight four times.
inline __m128i BilinearQuad128(const Lane* const (&p)[4], std::int32_t i, const __m128i (&lo)[4],
                               const __m128i (&hi)[4]) {
  const __m128i zero = _mm_setzero_si128();
  __m128i sumLo = zero, sumHi = zero;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p[k] + i));
    sumLo = _mm_add_epi16(sumLo, _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), lo[k]));
    sumHi = _mm_add_epi16(sumHi, _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), hi[k]));
  }
  return _mm_packus_epi16(_mm_srli_epi16(sumLo, kWeightShift), _mm_srli_epi16(sumHi, kWeightShift));
}
inline void BilinearLanesSse2(const NeighbourLanes& q, Lane* out, std::int32_t n) {
  const Lane* const p[4] = {q.p00, q.p10, q.p01, q.p11};
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const WeightWords128 w = WeightWordsOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q.tx + i)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(q.ty + i)));
    const __m128i words[4] = {w.w00, w.w10, w.w01, w.w11};
    for (int half = 0; half < 2; ++half) {
      __m128i lo[4], hi[4];
      for (int k = 0; k < 4; ++k) {
        const __m128i pairs = half == 0 ? _mm_unpacklo_epi16(words[k], words[k]) : _mm_unpackhi_epi16(words[k], words[k]);
        lo[k] = _mm_unpacklo_epi32(pairs, pairs);
        hi[k] = _mm_unpackhi_epi32(pairs, pairs);
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4 * half), BilinearQuad128(p, i + 4 * half, lo, hi));
    }
  }
  BilinearLanesScalar(q, out, i, n);
}
#endif

#if TESSERA_LANES_AVX2
// Eight pixels: their four neighbours' lanes and fractions (0..255) in 32-bit lanes. Always
// inlined: 256-bit values passed to a call would take the ABI of whichever build compiles it.
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline __m256i BilinearQuads256(const __m256i (&p)[4], __m256i tx, __m256i ty) {
  const __m256i zero = _mm256_setzero_si256();
  // tx * ty fits the low 16 bits of each 32-bit lane, whose high half stays 0.
  const __m256i w11 = _mm256_srli_epi32(_mm256_mullo_epi16(tx, ty), kWeightShift);
  const __m256i w10 = _mm256_sub_epi32(tx, w11);
  const __m256i w[4] = {_mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(kWeightOne), ty), w10), w10,
                        _mm256_sub_epi32(ty, w11), w11};
  __m256i sumLo = zero, sumHi = zero;
  for (int k = 0; k < 4; ++k) {
    // Per 128-bit half the byte unpacks take pixels 0, 1 (lo) and 2, 3 (hi) of that half.
    const __m256i pair = _mm256_or_si256(w[k], _mm256_slli_epi32(w[k], 16));  // (w, w) per pixel
    sumLo = _mm256_add_epi16(sumLo, _mm256_mullo_epi16(_mm256_unpacklo_epi8(p[k], zero), _mm256_unpacklo_epi32(pair, pair)));
    sumHi = _mm256_add_epi16(sumHi, _mm256_mullo_epi16(_mm256_unpackhi_epi8(p[k], zero), _mm256_unpackhi_epi32(pair, pair)));
  }
  return _mm256_packus_epi16(_mm256_srli_epi16(sumLo, kWeightShift), _mm256_srli_epi16(sumHi, kWeightShift));
}
// Eight pixels on their source rows (ty 0): w01 = w11 = 0, w10 = tx, w00 = 256 - tx, so
// the blend is the two upper neighbours' alone, the same bytes for half the products.
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline __m256i BilinearAcross256(__m256i p00, __m256i p10,
                                                                                  __m256i tx) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i w00 = _mm256_sub_epi32(_mm256_set1_epi32(kWeightOne), tx);
  const __m256i pair00 = _mm256_or_si256(w00, _mm256_slli_epi32(w00, 16));  // (w, w) per pixel
  const __m256i pair10 = _mm256_or_si256(tx, _mm256_slli_epi32(tx, 16));
  const __m256i lo = _mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(p00, zero), _mm256_unpacklo_epi32(pair00, pair00)),
      _mm256_mullo_epi16(_mm256_unpacklo_epi8(p10, zero), _mm256_unpacklo_epi32(pair10, pair10)));
  const __m256i hi = _mm256_add_epi16(
      _mm256_mullo_epi16(_mm256_unpackhi_epi8(p00, zero), _mm256_unpackhi_epi32(pair00, pair00)),
      _mm256_mullo_epi16(_mm256_unpackhi_epi8(p10, zero), _mm256_unpackhi_epi32(pair10, pair10)));
  return _mm256_packus_epi16(_mm256_srli_epi16(lo, kWeightShift), _mm256_srli_epi16(hi, kWeightShift));
}
TESSERA_AVX2_FUNCTION inline void BilinearLanesAvx2(const NeighbourLanes& q, Lane* out, std::int32_t n) {
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i p00 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.p00 + i));
    const __m256i p10 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.p10 + i));
    const __m128i tyWords = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q.ty + i));
    const __m256i tx = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q.tx + i)));
    // Magnified rows fall on their source rows every so often; turned and twisted ones rarely.
    if (_mm_testz_si128(tyWords, tyWords)) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), BilinearAcross256(p00, p10, tx));
      continue;
    }
    const __m256i p[4] = {p00, p10, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.p01 + i)),
                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.p11 + i))};
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), BilinearQuads256(p, tx, _mm256_cvtepu16_epi32(tyWords)));
  }
  BilinearLanesScalar(q, out, i, n);
}
#endif

// out[i]: every byte of the four neighbours' lanes of pixel i blended by its fractions.
inline void BilinearLanes([[maybe_unused]] LaneIsa isa, const NeighbourLanes& q, Lane* out, std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return BilinearLanesAvx2(q, out, n);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return BilinearLanesSse2(q, out, n);
#endif
  BilinearLanesScalar(q, out, 0, n);
}

}  // namespace lanes

}  // namespace tessera
