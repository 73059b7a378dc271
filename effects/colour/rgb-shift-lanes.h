// RGB's clamped shift on lanes: each channel plus a signed constant, clamped to its range,
// as an op of the one-pass bodies (compositing/lanes/map-op.h).
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"

namespace tessera {
namespace lanes {

// --- clamped shift: each channel plus a signed constant, clamped to its range ---------------
//
// up and down hold per channel max(shift, 0) and max(-shift, 0), each at most 255, and
// one of them is 0: a saturating byte add then subtract gives clamp(c + shift, 0, 255).
// At 5 bits a channel is widened to (c << 3) & 255 first and narrowed by >> 3 after:
// clamp(w + s, 0, 255) >> 3 == clamp((w + s) >> 3, 0, 31) for every sum.

struct ClampedShift {
  Lane up, down;
};
inline ClampedShift ClampedShiftOf(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // 64-bit, so that the negation of INT32_MIN is its magnitude.
  const auto part = [](std::int64_t v) { return static_cast<Lane>(v < 0 ? 0 : v > 255 ? 255 : v); };
  const std::int64_t r = red, g = green, b = blue;
  return {part(b) | part(g) << 8 | part(r) << 16, part(-b) | part(-g) << 8 | part(-r) << 16};
}

template <int Bits>
inline Lane ShiftLaneScalar(Lane l, const ClampedShift& s) {
  Lane out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    std::int32_t v = static_cast<std::int32_t>(l >> shift & 0xffu);
    if (Bits == 5) v = (v & 0x1f) << 3;
    v += static_cast<std::int32_t>(s.up >> shift & 0xffu);
    v = v > 255 ? 255 : v;
    v -= static_cast<std::int32_t>(s.down >> shift & 0xffu);
    v = v < 0 ? 0 : v;
    out |= static_cast<Lane>(Bits == 5 ? v >> 3 : v) << shift;
  }
  return out;
}

// The clamped shift as an op (MapOp, RecolourBlend).
template <int Bits>
struct ShiftOp {
  ClampedShift s;
  Lane ApplyScalar(Lane l) const { return ShiftLaneScalar<Bits>(l, s); }
#if defined(__SSE2__)
  struct Sse2 {
    __m128i up, down, low5;
  };
  Sse2 PrepareSse2() const {
    return {_mm_set1_epi32(static_cast<int>(s.up)), _mm_set1_epi32(static_cast<int>(s.down)), _mm_set1_epi8(0x1f)};
  }
  __m128i ApplySse2(const Sse2& k, __m128i v) const {
    if (Bits == 5) v = _mm_slli_epi16(_mm_and_si128(v, k.low5), 3);
    v = _mm_subs_epu8(_mm_adds_epu8(v, k.up), k.down);
    return Bits == 5 ? _mm_and_si128(_mm_srli_epi16(v, 3), k.low5) : v;
  }
  // Channels of 16-bit lanes (5 bits): widened by << 3, shifted with 16-bit saturation held
  // to 0..255, narrowed by >> 3; at 8 bits the same without widening.
  struct Words {
    __m128i up[3], down[3], top;
  };
  Words PrepareWords() const {
    Words k;
    for (int i = 0; i < 3; ++i) {
      k.up[i] = _mm_set1_epi16(static_cast<std::int16_t>(s.up >> (16 - 8 * i) & 0xffu));
      k.down[i] = _mm_set1_epi16(static_cast<std::int16_t>(s.down >> (16 - 8 * i) & 0xffu));
    }
    k.top = _mm_set1_epi16(255);
    return k;
  }
  void ApplyWords(const Words& k, __m128i& r, __m128i& g, __m128i& b) const {
    __m128i* channel[3] = {&r, &g, &b};
    for (int i = 0; i < 3; ++i) {
      __m128i v = Bits == 5 ? _mm_slli_epi16(*channel[i], 3) : *channel[i];
      v = _mm_subs_epu16(_mm_min_epi16(_mm_adds_epu16(v, k.up[i]), k.top), k.down[i]);
      *channel[i] = Bits == 5 ? _mm_srli_epi16(v, 3) : v;
    }
  }
#endif
#if TESSERA_LANES_AVX2
  struct Avx2 {
    __m256i up, down, low5;
  };
  TESSERA_AVX2_FUNCTION Avx2 PrepareAvx2() const {
    return {_mm256_set1_epi32(static_cast<int>(s.up)), _mm256_set1_epi32(static_cast<int>(s.down)),
            _mm256_set1_epi8(0x1f)};
  }
  TESSERA_AVX2_FUNCTION __m256i ApplyAvx2(const Avx2& k, __m256i v) const {
    if (Bits == 5) v = _mm256_slli_epi16(_mm256_and_si256(v, k.low5), 3);
    v = _mm256_subs_epu8(_mm256_adds_epu8(v, k.up), k.down);
    return Bits == 5 ? _mm256_and_si256(_mm256_srli_epi16(v, 3), k.low5) : v;
  }
#endif
};

}  // namespace lanes
}  // namespace tessera
