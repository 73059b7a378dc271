// The vector operations HSB's lane model is written in (hsb-lane-model.inc), one set per
// instruction set under the same names: channels as 16-bit words, kPixels to a register,
// and the lanes (compositing/lanes/lane.h) they come from and go back to, kPixels / 2 to a register.
//
// AVX2's packs and unpacks work within each 128-bit half, so PackWords then UnpackLo and
// UnpackHi give back the lanes in their order, as SSE2's do; words in between are in an
// order of their own, which no operation here depends on.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"

namespace tessera::hsb_lanes {

#if defined(__SSE2__)
struct Sse2Ops {
  using V = __m128i;
  using F = __m128;
  static constexpr std::int32_t kPixels = 8;

  static V Splat(std::int16_t v) { return _mm_set1_epi16(v); }
  static V Splat32(std::int32_t v) { return _mm_set1_epi32(v); }
  static V Add(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
  static V Max(V a, V b) { return _mm_max_epi16(a, b); }
  static V Min(V a, V b) { return _mm_min_epi16(a, b); }
  static V Eq(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  static V Gt(V a, V b) { return _mm_cmpgt_epi16(a, b); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Select(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }
  // Select where b is 0 under the mask.
  static V Merge(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), b); }
  static V MulLo(V a, V b) { return _mm_mullo_epi16(a, b); }
  static V MulHiU(V a, V b) { return _mm_mulhi_epu16(a, b); }
  template <int N>
  static V Shl(V a) { return _mm_slli_epi16(a, N); }
  template <int N>
  static V ShrU(V a) { return _mm_srli_epi16(a, N); }
  template <int N>
  static V Shl32(V a) { return _mm_slli_epi32(a, N); }
  template <int N>
  static V ShrS32(V a) { return _mm_srai_epi32(a, N); }

  static V LoadLanes(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void StoreLanes(std::uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  // 32-bit values of -32768..32767 to words.
  static V PackWords(V lo, V hi) { return _mm_packs_epi32(lo, hi); }
  // Words of a and b in pairs, b above a, as 32-bit values.
  static V UnpackLo(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V UnpackHi(V a, V b) { return _mm_unpackhi_epi16(a, b); }

  static F SplatF(float v) { return _mm_set1_ps(v); }
  // The signed words of the low (high) unpack as floats, scaled by 2^16: each word is the
  // high half of a 32-bit value, which spares a shift and changes no quotient of two.
  static F FloatLo(V a) { return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_setzero_si128(), a)); }
  static F FloatHi(V a) { return _mm_cvtepi32_ps(_mm_unpackhi_epi16(_mm_setzero_si128(), a)); }
  static F MaxF(F a, F b) { return _mm_max_ps(a, b); }
  static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm_div_ps(a, b); }
  // Truncated toward zero, back to words in FloatLo and FloatHi's order.
  static V TruncWords(F lo, F hi) { return _mm_packs_epi32(_mm_cvttps_epi32(lo), _mm_cvttps_epi32(hi)); }
};
#endif

#if TESSERA_LANES_AVX2
struct Avx2Ops {
  using V = __m256i;
  using F = __m256;
  static constexpr std::int32_t kPixels = 16;

  TESSERA_AVX2_FUNCTION static V Splat(std::int16_t v) { return _mm256_set1_epi16(v); }
  TESSERA_AVX2_FUNCTION static V Splat32(std::int32_t v) { return _mm256_set1_epi32(v); }
  TESSERA_AVX2_FUNCTION static V Add(V a, V b) { return _mm256_add_epi16(a, b); }
  TESSERA_AVX2_FUNCTION static V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
  TESSERA_AVX2_FUNCTION static V Max(V a, V b) { return _mm256_max_epi16(a, b); }
  TESSERA_AVX2_FUNCTION static V Min(V a, V b) { return _mm256_min_epi16(a, b); }
  TESSERA_AVX2_FUNCTION static V Eq(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  TESSERA_AVX2_FUNCTION static V Gt(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
  TESSERA_AVX2_FUNCTION static V And(V a, V b) { return _mm256_and_si256(a, b); }
  TESSERA_AVX2_FUNCTION static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  TESSERA_AVX2_FUNCTION static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  TESSERA_AVX2_FUNCTION static V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
  TESSERA_AVX2_FUNCTION static V Merge(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
  TESSERA_AVX2_FUNCTION static V MulLo(V a, V b) { return _mm256_mullo_epi16(a, b); }
  TESSERA_AVX2_FUNCTION static V MulHiU(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  template <int N>
  TESSERA_AVX2_FUNCTION static V Shl(V a) { return _mm256_slli_epi16(a, N); }
  template <int N>
  TESSERA_AVX2_FUNCTION static V ShrU(V a) { return _mm256_srli_epi16(a, N); }
  template <int N>
  TESSERA_AVX2_FUNCTION static V Shl32(V a) { return _mm256_slli_epi32(a, N); }
  template <int N>
  TESSERA_AVX2_FUNCTION static V ShrS32(V a) { return _mm256_srai_epi32(a, N); }

  TESSERA_AVX2_FUNCTION static V LoadLanes(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  TESSERA_AVX2_FUNCTION static void StoreLanes(std::uint8_t* p, V v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  TESSERA_AVX2_FUNCTION static V PackWords(V lo, V hi) { return _mm256_packs_epi32(lo, hi); }
  TESSERA_AVX2_FUNCTION static V UnpackLo(V a, V b) { return _mm256_unpacklo_epi16(a, b); }
  TESSERA_AVX2_FUNCTION static V UnpackHi(V a, V b) { return _mm256_unpackhi_epi16(a, b); }

  TESSERA_AVX2_FUNCTION static F SplatF(float v) { return _mm256_set1_ps(v); }
  TESSERA_AVX2_FUNCTION static F FloatLo(V a) {
    return _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(_mm256_setzero_si256(), a));
  }
  TESSERA_AVX2_FUNCTION static F FloatHi(V a) {
    return _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(_mm256_setzero_si256(), a));
  }
  TESSERA_AVX2_FUNCTION static F MaxF(F a, F b) { return _mm256_max_ps(a, b); }
  TESSERA_AVX2_FUNCTION static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  TESSERA_AVX2_FUNCTION static F Div(F a, F b) { return _mm256_div_ps(a, b); }
  TESSERA_AVX2_FUNCTION static V TruncWords(F lo, F hi) {
    return _mm256_packs_epi32(_mm256_cvttps_epi32(lo), _mm256_cvttps_epi32(hi));
  }
};
#endif

}  // namespace tessera::hsb_lanes
