// The bilinear blend of a span's samples in lanes: each pixel's four neighbours (pixel,
// right, down, down-right) as lanes, its fractions tx and ty, blended byte by byte as
// Bilinear does (the fourth byte too, so that it may carry a coverage to blend alongside). The vector bodies work in 16-bit lanes: every product of a weight (0..256)
// and a channel (0..255) and their sum stay below 65536 (the weights sum to 256), so the
// wrapping 16-bit arithmetic is the exact arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/bilinear.h"
#include "interface/lanes.h"

namespace tessera {

struct BilinearQuads {
  alignas(32) Lane p00[kSpanPixels];
  alignas(32) Lane p10[kSpanPixels];
  alignas(32) Lane p01[kSpanPixels];
  alignas(32) Lane p11[kSpanPixels];

  // Pixel i's neighbours from p, through a lane reader (sample-lanes.h).
  template <class Reader>
  void Gather(std::int32_t i, const Reader& read, const std::uint8_t* p, std::ptrdiff_t right, std::ptrdiff_t down) {
    p00[i] = read(p);
    p10[i] = read(p + right);
    p01[i] = read(p + down);
    p11[i] = read(p + down + right);
  }
};

// The bilinear blend of four lanes, byte by byte (the fourth byte too).
inline Lane BilinearLane(const BilinearWeights& w, Lane p00, Lane p10, Lane p01, Lane p11) {
  Lane out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto at = [shift](Lane l) { return static_cast<std::int32_t>(l >> shift & 0xffu); };
    out |= static_cast<Lane>(Bilinear(w, at(p00), at(p10), at(p01), at(p11))) << shift;
  }
  return out;
}

// tx[i], ty[i]: pixel i's fractions.
inline void BlendBilinearScalar(const BilinearQuads& q, const std::int32_t* tx, const std::int32_t* ty, Lane* out,
                                std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i)
    out[i] = BilinearLane(BilinearWeightsOf(tx[i], ty[i]), q.p00[i], q.p10[i], q.p01[i], q.p11[i]);
}

#if defined(__SSE2__)
// The four weights of two pixels, each repeated over its four channels, in 16-bit lanes.
struct WeightLanes128 {
  __m128i w00, w10, w01, w11;
};
inline WeightLanes128 WeightsOf2(const std::int32_t* tx, const std::int32_t* ty) {
  const auto spread = [](const std::int32_t* v) {
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));  // v0, v1 as 32 bits
    const __m128i words = _mm_packs_epi32(two, two);                            // v0 v1 ... as 16 bits
    const __m128i pairs = _mm_unpacklo_epi16(words, words);                     // v0 v0 v1 v1
    return _mm_unpacklo_epi32(pairs, pairs);                                    // v0 x4, v1 x4
  };
  const __m128i x = spread(tx), y = spread(ty);
  const __m128i w11 = _mm_srli_epi16(_mm_mullo_epi16(x, y), kWeightShift);
  const __m128i w10 = _mm_sub_epi16(x, w11);
  return {_mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(kWeightOne), y), w10), w10, _mm_sub_epi16(y, w11), w11};
}
inline void BlendBilinearSse2(const BilinearQuads& q, const std::int32_t* tx, const std::int32_t* ty, Lane* out,
                              std::int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  const auto at = [&](const Lane* p, std::int32_t i) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)), zero);
  };
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i halves[2];
    for (int h = 0; h < 2; ++h) {
      const std::int32_t k = i + 2 * h;
      const WeightLanes128 w = WeightsOf2(tx + k, ty + k);
      const __m128i sum = _mm_add_epi16(
          _mm_add_epi16(_mm_mullo_epi16(at(q.p00, k), w.w00), _mm_mullo_epi16(at(q.p10, k), w.w10)),
          _mm_add_epi16(_mm_mullo_epi16(at(q.p01, k), w.w01), _mm_mullo_epi16(at(q.p11, k), w.w11)));
      halves[h] = _mm_srli_epi16(sum, kWeightShift);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(halves[0], halves[1]));
  }
  BlendBilinearScalar(q, tx, ty, out, i, n);
}
#endif

#if TESSERA_LANES_AVX2
// Four lanes from p, each channel in a 16-bit lane.
TESSERA_AVX2_FUNCTION inline __m256i WordsOf4(const Lane* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
// Four 32-bit values, each repeated over the four 16-bit channels of its pixel.
TESSERA_AVX2_FUNCTION inline __m256i Spread4(const std::int32_t* v) {
  __m256i t = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
  t = _mm256_or_si256(t, _mm256_slli_epi64(t, 16));
  return _mm256_or_si256(t, _mm256_slli_epi64(t, 32));
}
TESSERA_AVX2_FUNCTION inline void BlendBilinearAvx2(const BilinearQuads& q, const std::int32_t* tx,
                                                    const std::int32_t* ty, Lane* out, std::int32_t n) {
  const __m256i one = _mm256_set1_epi16(kWeightOne);
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256i x = Spread4(tx + i), y = Spread4(ty + i);
    const __m256i w11 = _mm256_srli_epi16(_mm256_mullo_epi16(x, y), kWeightShift);
    const __m256i w10 = _mm256_sub_epi16(x, w11);
    const __m256i w01 = _mm256_sub_epi16(y, w11);
    const __m256i w00 = _mm256_sub_epi16(_mm256_sub_epi16(one, y), w10);
    const __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(WordsOf4(q.p00 + i), w00), _mm256_mullo_epi16(WordsOf4(q.p10 + i), w10)),
        _mm256_add_epi16(_mm256_mullo_epi16(WordsOf4(q.p01 + i), w01), _mm256_mullo_epi16(WordsOf4(q.p11 + i), w11)));
    const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(sum, kWeightShift), _mm256_setzero_si256());
    // Per 128-bit half the pack leaves its two pixels in the low 8 bytes.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08)));
  }
  BlendBilinearScalar(q, tx, ty, out, i, n);
}
#endif

inline void BlendBilinear(LaneIsa isa, const BilinearQuads& q, const std::int32_t* tx, const std::int32_t* ty,
                          Lane* out, std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return BlendBilinearAvx2(q, tx, ty, out, n);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return BlendBilinearSse2(q, tx, ty, out, n);
#endif
  (void)isa;  // no vector body in this build
  BlendBilinearScalar(q, tx, ty, out, 0, n);
}

}  // namespace tessera
