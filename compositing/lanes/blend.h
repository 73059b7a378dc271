// The blend of lanes by 0..256 weights, d + (((c - d) * w) >> 8) per channel with the
// fourth byte of d kept, and the in-register blend of a lane's bytes that the one-pass
// bodies share.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"

namespace tessera {
namespace lanes {

// --- blend: d + (((c - d) * w) >> 8) per channel, the fourth byte of d kept ----------------
//
// Weights are 0..256 (256 writes c). In 16-bit lanes: x = c - d is -255..255, so x << 7
// fits (|x| * 128 <= 32640) and w << 1 is at most 512; the high half of their product is
// (x * w * 256) >> 16 = (x * w) >> 8 rounded down, which is the arithmetic shift.

inline void BlendScalar(std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w, std::int32_t from,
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

#if defined(__SSE2__)
inline __m128i BlendHalf128(__m128i d16, __m128i c16, __m128i w2) {
  const __m128i x = _mm_slli_epi16(_mm_sub_epi16(c16, d16), 7);
  return _mm_add_epi16(d16, _mm_mulhi_epi16(x, w2));
}
inline void BlendSse2(std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w, std::int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(kFourthByte));
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + kLaneBytes * i));
    const __m128i cv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + kLaneBytes * i));
    __m128i wv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + i));
    wv = _mm_slli_epi16(wv, 1);
    wv = _mm_unpacklo_epi16(wv, wv);              // w0 w0 w1 w1 w2 w2 w3 w3
    const __m128i wLo = _mm_unpacklo_epi32(wv, wv);  // w0 x4, w1 x4
    const __m128i wHi = _mm_unpackhi_epi32(wv, wv);  // w2 x4, w3 x4
    const __m128i lo = BlendHalf128(_mm_unpacklo_epi8(dv, zero), _mm_unpacklo_epi8(cv, zero), wLo);
    const __m128i hi = BlendHalf128(_mm_unpackhi_epi8(dv, zero), _mm_unpackhi_epi8(cv, zero), wHi);
    const __m128i r = _mm_or_si128(_mm_andnot_si128(fourth, _mm_packus_epi16(lo, hi)), _mm_and_si128(fourth, dv));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + kLaneBytes * i), r);
  }
  BlendScalar(d, c, w, i, n);
}
#endif

#if TESSERA_LANES_AVX2
TESSERA_AVX2_FUNCTION inline __m256i BlendHalf256(__m256i d16, __m256i c16, __m256i w2) {
  const __m256i x = _mm256_slli_epi16(_mm256_sub_epi16(c16, d16), 7);
  return _mm256_add_epi16(d16, _mm256_mulhi_epi16(x, w2));
}
TESSERA_AVX2_FUNCTION inline void BlendAvx2(std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w,
                                            std::int32_t n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i fourth = _mm256_set1_epi32(static_cast<int>(kFourthByte));
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + kLaneBytes * i));
    const __m256i cv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + kLaneBytes * i));
    // Per 128-bit half the byte unpacks take pixels 0,1 (lo) and 2,3 (hi) of that half.
    __m256i w32 = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i)));
    w32 = _mm256_slli_epi16(_mm256_or_si256(w32, _mm256_slli_epi32(w32, 16)), 1);  // (2w, 2w) per pixel
    const __m256i wLo = _mm256_unpacklo_epi32(w32, w32);
    const __m256i wHi = _mm256_unpackhi_epi32(w32, w32);
    const __m256i lo = BlendHalf256(_mm256_unpacklo_epi8(dv, zero), _mm256_unpacklo_epi8(cv, zero), wLo);
    const __m256i hi = BlendHalf256(_mm256_unpackhi_epi8(dv, zero), _mm256_unpackhi_epi8(cv, zero), wHi);
    const __m256i r =
        _mm256_or_si256(_mm256_andnot_si256(fourth, _mm256_packus_epi16(lo, hi)), _mm256_and_si256(fourth, dv));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + kLaneBytes * i), r);
  }
  BlendScalar(d, c, w, i, n);
}
#endif

inline void Blend([[maybe_unused]] LaneIsa isa, std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w, std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return BlendAvx2(d, c, w, n);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return BlendSse2(d, c, w, n);
#endif
  BlendScalar(d, c, w, 0, n);
}

// The vector bodies blend a lane's bytes in place as two sets of 16-bit lanes: the even
// bytes (channels 0 and 2) masked, the odd ones (channel 1 and the fourth byte) shifted
// down. wEven holds a lane's weight, doubled, in both halves of its 32-bit lane, wOdd in
// the low half only: the odd set blends the fourth byte with weight 0, so it keeps its
// value. No byte is unpacked, and each result is 0..255, so no lane spills into the next.
#if defined(__SSE2__)
inline __m128i BlendBytes128(__m128i d, __m128i c, __m128i wEven, __m128i wOdd,
                             __m128i low = _mm_set1_epi16(0x00ff)) {
  const __m128i even = BlendHalf128(_mm_and_si128(d, low), _mm_and_si128(c, low), wEven);
  const __m128i odd = BlendHalf128(_mm_srli_epi16(d, 8), _mm_srli_epi16(c, 8), wOdd);
  return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}
#endif

#if TESSERA_LANES_AVX2
TESSERA_AVX2_FUNCTION inline __m256i BlendBytes256(__m256i d, __m256i c, __m256i wEven, __m256i wOdd) {
  const __m256i low = _mm256_set1_epi16(0x00ff);
  const __m256i even = BlendHalf256(_mm256_and_si256(d, low), _mm256_and_si256(c, low), wEven);
  const __m256i odd = BlendHalf256(_mm256_srli_epi16(d, 8), _mm256_srli_epi16(c, 8), wOdd);
  return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}
#endif

}  // namespace lanes
}  // namespace tessera
