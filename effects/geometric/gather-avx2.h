// AVX2 gathers the resampling span kernels share (Rotate's and Swirl's): four-byte pixels
// with their right neighbours, and coverage bytes out of 32-bit lanes.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"

namespace tessera {

#if TESSERA_LANES_AVX2

constexpr Lane kWholeLane = 0xffffffffu;  // a gathered lane kept as it is

// Eight coverage values in 32-bit lanes (0..255) stored as bytes.
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void StoreCoverage(std::uint8_t* out, __m256i a32) {
  const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(a32), _mm256_extracti128_si256(a32, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// Four-byte pixels at eight byte offsets from `top`, each with its right neighbour (which
// the caller knows to be inside), as one 64-bit gather per four pixels: the pixels' lanes
// into `left`, the neighbours' into `right`, each lane's bits outside `kept` cleared (the
// fourth bytes unless told otherwise).
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void GatherPixelPairs(const std::uint8_t* top, __m256i offset, __m256i& left,
                                                   __m256i& right, Lane kept = kChannelBits) {
  const auto* base = reinterpret_cast<const long long*>(top);
  // Each gather gives four pixels' pairs; the permute puts the left pixels in the low half.
  const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i first = _mm256_permutevar8x32_epi32(_mm256_i32gather_epi64(base, _mm256_castsi256_si128(offset), 1), order);
  const __m256i second =
      _mm256_permutevar8x32_epi32(_mm256_i32gather_epi64(base, _mm256_extracti128_si256(offset, 1), 1), order);
  left = _mm256_permute2x128_si256(first, second, 0x20);
  right = _mm256_permute2x128_si256(first, second, 0x31);
  if (kept != kWholeLane) {
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(kept));
    left = _mm256_and_si256(left, keep);
    right = _mm256_and_si256(right, keep);
  }
}

#endif

}  // namespace tessera
