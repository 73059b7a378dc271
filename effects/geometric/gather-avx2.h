// AVX2 gathers and loads the resampling span kernels share (Rotate's and Swirl's): four-byte
// pixels with their right neighbours, and coverage bytes out of 32-bit lanes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"

namespace tessera {

#if TESSERA_LANES_AVX2

// Eight coverage values in 32-bit lanes (0..255) stored as bytes.
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void StoreCoverage(std::uint8_t* out, __m256i a32) {
  const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(a32), _mm256_extracti128_si256(a32, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// Four-byte pixels at eight byte offsets from `top`, each with its right neighbour (which
// the caller knows to be inside), as one 64-bit gather per four pixels: the pixels' lanes
// into `left`, the neighbours' into `right`, the fourth bytes cleared.
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void GatherPixelPairs(const std::uint8_t* top, __m256i offset, __m256i& left,
                                                   __m256i& right) {
  const auto* base = reinterpret_cast<const long long*>(top);
  // Each gather gives four pixels' pairs; the permute puts the left pixels in the low half.
  const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i first = _mm256_permutevar8x32_epi32(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(offset), 1), order);
  const __m256i second =
      _mm256_permutevar8x32_epi32(_mm256_i32gather_epi64(base, _mm256_extracti128_si256(offset, 1), 1), order);
  const __m256i channels = _mm256_set1_epi32(static_cast<int>(kChannelBits));
  left = _mm256_and_si256(_mm256_permute2x128_si256(first, second, 0x20), channels);
  right = _mm256_and_si256(_mm256_permute2x128_si256(first, second, 0x31), channels);
}

// Four-byte pixels at eight byte offsets (each plus `shift`) from `base`, each with its
// right neighbour, by eight 64-bit loads: the pixels' lanes into `left`, the neighbours'
// into `right`, as they are. On this Zen 3 the loads beat the 64-bit gathers (measured at a
// 1024 square, packed lanes: Swirl's bilinear 4.24 -> 3.62 ns a pixel, Rotate's 3.09 -> 2.64).
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void LoadPixelPairs(const std::uint8_t* base,
                                                                                std::ptrdiff_t shift,
                                                                                const std::int32_t* offsets,
                                                                                __m256i& left, __m256i& right) {
  const auto pair = [&](int k) TESSERA_AVX2_FUNCTION {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + (shift + offsets[k])));
  };
  // Pairs (l, r) of pixels 0..3 and 4..7, then their left and right lanes apart.
  constexpr int kEvenLanes = 0x88, kOddLanes = 0xDD;
  const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
  const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
  const __m128 p45 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(4), pair(5)));
  const __m128 p67 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(6), pair(7)));
  left = _mm256_castps_si256(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_shuffle_ps(p01, p23, kEvenLanes)),
                                                  _mm_shuffle_ps(p45, p67, kEvenLanes), 1));
  right = _mm256_castps_si256(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm_shuffle_ps(p01, p23, kOddLanes)),
                                                   _mm_shuffle_ps(p45, p67, kOddLanes), 1));
}

#endif

}  // namespace tessera
