// The compositing rules' weights: one formula over an alpha byte, for spans and for the
// vector bodies that blend in the same pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"

namespace tessera {
namespace lanes {

// --- weights from alpha ------------------------------------------------------------------------
//
// The compositing rules as one formula over an alpha byte a:
//   touched = a > transparent
//   w = a > opaqueBelow && writeOpaque ? 256 : (level == 255 ? a : (a * level) >> 8)
// and w = 0 where not touched. The bounds are clamped to -1..255 (a > -1 always holds,
// a > 255 never); level is 0..255, so a * level fits 16 bits unsigned.

struct AlphaRule {
  std::int16_t transparent;  // -1..255
  std::int16_t opaqueBelow;  // -1..255
  std::uint16_t level;       // 0..255
  bool writeOpaque;
};
inline std::int16_t ClampedBound(std::int32_t v) {
  return static_cast<std::int16_t>(v < -1 ? -1 : v > 255 ? 255 : v);
}
inline std::uint16_t RuleWeight(const AlphaRule& r, std::int32_t a) {
  if (a <= r.transparent) return 0;
  if (a > r.opaqueBelow && r.writeOpaque) return kWriteWeight;
  return static_cast<std::uint16_t>(r.level == 255 ? a : (a * r.level) >> 8);
}

#if defined(__SSE2__)
// The formula on eight alpha values in 16-bit lanes.
struct WeightsSse2 {
  explicit WeightsSse2(const AlphaRule& r)
      : transparent(_mm_set1_epi16(r.transparent)),
        opaqueBelow(_mm_set1_epi16(r.writeOpaque ? r.opaqueBelow : std::int16_t{255})),
        level(_mm_set1_epi16(static_cast<std::int16_t>(r.level))),
        write(_mm_set1_epi16(static_cast<std::int16_t>(kWriteWeight))),
        scale(r.level != 255) {}
  __m128i Touched(__m128i a16) const { return _mm_cmpgt_epi16(a16, transparent); }
  // The weight as if touched.
  __m128i Weight(__m128i a16) const { return scale ? WeightOf<true>(a16) : WeightOf<false>(a16); }
  // The same with the level's scaling known to the loop, which then holds no test of it.
  template <bool kScaled>
  __m128i WeightOf(__m128i a16) const {
    const __m128i scaled = kScaled ? _mm_srli_epi16(_mm_mullo_epi16(a16, level), 8) : a16;
    const __m128i opaque = _mm_cmpgt_epi16(a16, opaqueBelow);
    return _mm_or_si128(_mm_and_si128(opaque, write), _mm_andnot_si128(opaque, scaled));
  }
  __m128i transparent, opaqueBelow, level, write;
  bool scale;
};
#endif

// Fills w and touched for n alpha bytes `step` apart; answers whether any pixel is touched.
inline bool WeightsOf(const AlphaRule& r, const std::uint8_t* a, std::int32_t step, std::uint16_t* w,
                      std::uint8_t* touched, std::int32_t n) {
  std::int32_t i = 0;
  std::uint32_t any = 0;
#if defined(__SSE2__)
  if (step == 1) {
    const __m128i zero = _mm_setzero_si128();
    const WeightsSse2 weights(r);
    __m128i anyTouched = zero;
    for (; i + 8 <= n; i += 8) {
      const __m128i a16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i)), zero);
      const __m128i on = weights.Touched(a16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(w + i), _mm_and_si128(on, weights.Weight(a16)));
      const __m128i flags = _mm_packs_epi16(_mm_srli_epi16(on, 15), zero);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(touched + i), flags);
      anyTouched = _mm_or_si128(anyTouched, on);
    }
    any = static_cast<std::uint32_t>(_mm_movemask_epi8(anyTouched));
  }
#endif
  for (; i < n; ++i) {
    const std::int32_t v = a[static_cast<std::ptrdiff_t>(i) * step];
    w[i] = RuleWeight(r, v);
    touched[i] = v > r.transparent ? 1 : 0;
    any |= touched[i];
  }
  return any != 0;
}

#if TESSERA_LANES_AVX2
// The weights formula on eight alpha bytes in 32-bit lanes.
struct WeightsAvx2 {
  TESSERA_AVX2_FUNCTION explicit WeightsAvx2(const AlphaRule& r)
      : transparent(_mm256_set1_epi32(r.transparent)),
        opaqueBelow(_mm256_set1_epi32(r.opaqueBelow)),
        level(_mm256_set1_epi32(r.level)),
        write(_mm256_set1_epi32(kWriteWeight)),
        writes(_mm256_set1_epi32(r.writeOpaque ? -1 : 0)),
        scale(r.level != 255) {}
  TESSERA_AVX2_FUNCTION static __m256i Alpha(const std::uint8_t* a) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
  }
  TESSERA_AVX2_FUNCTION __m256i Touched(__m256i a32) const { return _mm256_cmpgt_epi32(a32, transparent); }
  // 2w where touched (`on`), 0 elsewhere: the odd bytes' weights of BlendBytes256.
  TESSERA_AVX2_FUNCTION __m256i OddWeights(__m256i a32, __m256i on) const {
    const __m256i scaled = scale ? _mm256_srli_epi32(_mm256_mullo_epi16(a32, level), 8) : a32;
    const __m256i opaque = _mm256_and_si256(_mm256_cmpgt_epi32(a32, opaqueBelow), writes);
    return _mm256_slli_epi32(_mm256_and_si256(on, _mm256_blendv_epi8(scaled, write, opaque)), 1);
  }
  // The even bytes' weights: the odd ones' in both halves.
  TESSERA_AVX2_FUNCTION static __m256i EvenWeights(__m256i odd) {
    return _mm256_or_si256(odd, _mm256_slli_epi32(odd, 16));
  }
  __m256i transparent, opaqueBelow, level, write, writes;
  bool scale;
};
#endif

// Any of n alpha bytes (one byte per pixel) above the transparent bound.
inline bool AnyTouched(const AlphaRule& r, const std::uint8_t* a, std::int32_t n) {
  if (r.transparent < 0) return n > 0;  // every byte is above -1
  std::int32_t i = 0;
  std::uint32_t any = 0;
#if defined(__SSE2__)
  // Bytes above the bound (0..255) are those whose saturating difference with it is not 0.
  const __m128i zero = _mm_setzero_si128();
  const __m128i bound = _mm_set1_epi8(static_cast<char>(r.transparent));
  __m128i above = zero;
  for (; i + 16 <= n; i += 16)
    above = _mm_or_si128(above, _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), bound));
  any = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(above, zero))) ^ 0xffffu;
#endif
  for (; i < n; ++i) any |= a[i] > r.transparent ? 1u : 0u;
  return any != 0;
}

}  // namespace lanes
}  // namespace tessera
