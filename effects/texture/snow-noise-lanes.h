// Snow's channel rule on lanes (compositing/lanes/lane.h): every channel of lane i raised by noise[i], or
// lowered by noise[i] + 1 where its chroma bit is set, clamped to the precision's range.
//
// The noise bytes are each pixel's noise saturated at 255, which clamps alike: a noise of
// 255 or more takes a raised channel (at most 255) to the top of its range and a lowered
// one to 0, as the noise itself does. So in bytes: a raised channel is the saturating sum
// c + n, a lowered one (c - n) - 1 with saturating differences, and at 5 bits either is
// then held to 31 (wide colour views may hold bytes above 31).
#pragma once

#include <cstdint>
#include <cstring>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "effects/texture/snow-chroma.h"
#include "effects/texture/snow-noise-rule.h"

namespace tessera {

constexpr std::uint8_t kNoiseByteMax = 255;

// The chroma bits as the lane bytes they lower.
inline Lane LoweredLaneBytes(std::int32_t chromaBits) {
  constexpr Lane kRed = 0xff0000u, kGreen = 0xff00u, kBlue = 0xffu;
  return ((chromaBits & kChromaRedBit) != 0 ? kRed : 0) | ((chromaBits & kChromaGreenBit) != 0 ? kGreen : 0) |
         ((chromaBits & kChromaBlueBit) != 0 ? kBlue : 0);
}

namespace snow_lanes {

template <int Bits>
inline void NoiseScalar(Lane lowered, const std::uint8_t* in, const std::uint8_t* noise, std::uint8_t* out,
                        std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    const Lane l = LoadLane(in + kLaneBytes * i);
    Lane result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::int32_t c = static_cast<std::int32_t>(l >> shift & 0xffu);
      result |= static_cast<Lane>(SnowChannel<Bits>(c, noise[i], static_cast<std::int32_t>(lowered >> shift & 1u)))
                << shift;
    }
    StoreLane(out + kLaneBytes * i, result);
  }
}

#if defined(__SSE2__)
template <int Bits>
inline __m128i NoiseBytes128(__m128i c, __m128i noise, __m128i lowered, __m128i one, __m128i top) {
  const __m128i raised = _mm_adds_epu8(c, noise);
  const __m128i lower = _mm_subs_epu8(_mm_subs_epu8(c, noise), one);
  const __m128i v = _mm_or_si128(_mm_and_si128(lowered, lower), _mm_andnot_si128(lowered, raised));
  return Bits == kPackedPrecision ? _mm_min_epu8(v, top) : v;
}
template <int Bits>
inline void NoiseSse2(Lane lowered, const std::uint8_t* in, const std::uint8_t* noise, std::uint8_t* out,
                      std::int32_t n) {
  const __m128i low = _mm_set1_epi32(static_cast<int>(lowered));
  const __m128i one = _mm_set1_epi8(1);
  const __m128i top = _mm_set1_epi8(static_cast<char>(ChannelMax<Bits>()));
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::int32_t four;
    std::memcpy(&four, noise + i, sizeof four);
    __m128i spread = _mm_cvtsi32_si128(four);
    spread = _mm_unpacklo_epi8(spread, spread);   // n0 n0 n1 n1 n2 n2 n3 n3
    spread = _mm_unpacklo_epi16(spread, spread);  // each noise byte in its lane's four bytes
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kLaneBytes * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kLaneBytes * i), NoiseBytes128<Bits>(c, spread, low, one, top));
  }
  NoiseScalar<Bits>(lowered, in, noise, out, i, n);
}
#endif

#if TESSERA_LANES_AVX2
template <int Bits>
TESSERA_AVX2_FUNCTION inline void NoiseAvx2(Lane lowered, const std::uint8_t* in, const std::uint8_t* noise,
                                            std::uint8_t* out, std::int32_t n) {
  const __m256i low = _mm256_set1_epi32(static_cast<int>(lowered));
  const __m256i one = _mm256_set1_epi8(1);
  const __m256i top = _mm256_set1_epi8(static_cast<char>(ChannelMax<Bits>()));
  // Noise bytes 0..3 to the low half's lanes, 4..7 to the high half's.
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6,
                                          6, 6, 6, 7, 7, 7, 7);
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(noise + i));
    const __m256i nz = _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(eight), spread);
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + kLaneBytes * i));
    const __m256i raised = _mm256_adds_epu8(c, nz);
    const __m256i lower = _mm256_subs_epu8(_mm256_subs_epu8(c, nz), one);
    __m256i v = _mm256_blendv_epi8(raised, lower, low);
    if (Bits == kPackedPrecision) v = _mm256_min_epu8(v, top);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kLaneBytes * i), v);
  }
  NoiseScalar<Bits>(lowered, in, noise, out, i, n);
}
#endif

// out = the noise rule on n lanes of in (which may be out); noise holds n bytes.
template <int Bits>
inline void Noise(LaneIsa isa, Lane lowered, const std::uint8_t* in, const std::uint8_t* noise, std::uint8_t* out,
                  std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return NoiseAvx2<Bits>(lowered, in, noise, out, n);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return NoiseSse2<Bits>(lowered, in, noise, out, n);
#endif
  static_cast<void>(isa);  // without vector bodies there is only the scalar one
  NoiseScalar<Bits>(lowered, in, noise, out, 0, n);
}

}  // namespace snow_lanes
}  // namespace tessera
