// Converters between a part's pixels and lanes: 5-5-5 words and three or more bytes; palette
// indices through the palette's lanes and the inverse table are in palette-indices.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/palette-indices.h"

namespace tessera {

// 5-5-5 words: blue bits 0-4, green 5-9, red 10-14, bit 15 ignored and written 0. Spelled
// here once for the pixel policies, the lanes and every vector body that packs or unpacks them.
constexpr int kRedShift555 = 10;
constexpr int kGreenShift555 = 5;
constexpr std::uint32_t kChannelMask555 = 0x1f;
// A word's fields and a lane's channels: a field moves to its lane byte by these left shifts.
constexpr int kGreenWordToLane = 8 - kGreenShift555;  // 3
constexpr int kRedWordToLane = 16 - kRedShift555;     // 6
constexpr std::uint32_t kBlueWordBits = kChannelMask555;
constexpr std::uint32_t kGreenWordBits = kChannelMask555 << kGreenShift555;  // 0x3e0
constexpr std::uint32_t kRedWordBits = kChannelMask555 << kRedShift555;      // 0x7c00
constexpr std::uint32_t kBlueLaneBits555 = kChannelMask555;
constexpr std::uint32_t kGreenLaneBits555 = kChannelMask555 << 8;   // 0x1f00
constexpr std::uint32_t kRedLaneBits555 = kChannelMask555 << 16;    // 0x1f0000

namespace lanes {

// --- 5-5-5 words ---------------------------------------------------------------------------

// Lane of a word: b = w & 31, g = (w >> 5) & 31, r = (w >> 10) & 31.
inline Lane LaneOf555(std::uint32_t w) {
  return (w & kBlueLaneBits555) | (w << kGreenWordToLane & kGreenLaneBits555) | (w << kRedWordToLane & kRedLaneBits555);
}
// Word of a lane, each channel masked to 5 bits, bit 15 clear.
inline std::uint32_t WordOfLane(Lane l) {
  return (l & kBlueWordBits) | (l >> kGreenWordToLane & kGreenWordBits) | (l >> kRedWordToLane & kRedWordBits);
}

inline void From555(const std::uint8_t* p, std::int32_t step, std::uint8_t* out, std::int32_t n) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  if (step == 2) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = _mm_set1_epi32(kBlueLaneBits555), g = _mm_set1_epi32(kGreenLaneBits555),
                  r = _mm_set1_epi32(kRedLaneBits555);
    for (; i + 8 <= n; i += 8) {
      const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
      for (int half = 0; half < 2; ++half) {
        const __m128i w = half == 0 ? _mm_unpacklo_epi16(words, zero) : _mm_unpackhi_epi16(words, zero);
        const __m128i l = _mm_or_si128(_mm_or_si128(_mm_and_si128(w, b), _mm_and_si128(_mm_slli_epi32(w, kGreenWordToLane), g)),
                                       _mm_and_si128(_mm_slli_epi32(w, kRedWordToLane), r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kLaneBytes * (i + 4 * half)), l);
      }
    }
  }
#endif
  for (; i < n; ++i) {
    const std::uint8_t* q = p + static_cast<std::ptrdiff_t>(step) * i;
    StoreLane(out + kLaneBytes * i, LaneOf555(q[0] | static_cast<std::uint32_t>(q[1]) << 8));
  }
}

// Stores the touched lanes as words; the others keep their word, bit 15 too.
inline void To555(const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p, std::int32_t step,
                  std::int32_t n) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  if (step == 2) {
    const __m128i b = _mm_set1_epi32(kBlueWordBits), g = _mm_set1_epi32(kGreenWordBits),
                  r = _mm_set1_epi32(kRedWordBits);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
      __m128i halves[2];
      for (int half = 0; half < 2; ++half) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + kLaneBytes * (i + 4 * half)));
        halves[half] = _mm_or_si128(_mm_or_si128(_mm_and_si128(l, b), _mm_and_si128(_mm_srli_epi32(l, kGreenWordToLane), g)),
                                    _mm_and_si128(_mm_srli_epi32(l, kRedWordToLane), r));
      }
      const __m128i words = _mm_packs_epi32(halves[0], halves[1]);  // every word is below 0x8000
      const __m128i flags = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(touched + i)), zero);
      const __m128i keep = _mm_cmpeq_epi16(flags, zero);
      __m128i* at = reinterpret_cast<__m128i*>(p + 2 * i);
      const __m128i old = _mm_loadu_si128(at);
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, words)));
    }
  }
#endif
  for (; i < n; ++i) {
    if (touched[i] == 0) continue;
    std::uint8_t* q = p + static_cast<std::ptrdiff_t>(step) * i;
    const std::uint32_t word = WordOfLane(LoadLane(lanes + kLaneBytes * i));
    q[0] = static_cast<std::uint8_t>(word);
    q[1] = static_cast<std::uint8_t>(word >> 8);
  }
}

// --- three or more bytes per pixel -----------------------------------------------------------

// Every pixel but the last is read 4 bytes at a time: its fourth byte is a byte of the
// next pixel (or its own fourth), never past the n pixels.
inline void FromBytes(const std::uint8_t* p, std::int32_t step, std::uint8_t* out, std::int32_t n) {
  if (n <= 0) return;
  for (std::int32_t i = 0; i + 1 < n; ++i, p += step) StoreLane(out + kLaneBytes * i, LoadLane(p) & kChannelBits);
  StoreLane(out + kLaneBytes * (n - 1), p[0] | static_cast<Lane>(p[1]) << 8 | static_cast<Lane>(p[2]) << 16);
}
// Bytes 0..2 of every lane. Packed 3-byte pixels go four at a time: lane k's bytes move
// down k bytes into twelve, stored as 8 and 4.
inline void ToBytes(const std::uint8_t* lanes, std::uint8_t* p, std::int32_t step, std::int32_t n) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  constexpr std::int32_t kPacked = 3;
  if (step == kPacked) {
    const __m128i first = _mm_setr_epi32(static_cast<int>(kChannelBits), 0, 0, 0);
    const __m128i second = _mm_slli_si128(first, 4), third = _mm_slli_si128(first, 8);
    const __m128i fourth = _mm_slli_si128(first, 12);
    for (; i + 4 <= n; i += 4, p += 4 * kPacked) {
      const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + kLaneBytes * i));
      const __m128i packed =
          _mm_or_si128(_mm_or_si128(_mm_and_si128(l, first), _mm_srli_si128(_mm_and_si128(l, second), 1)),
                       _mm_or_si128(_mm_srli_si128(_mm_and_si128(l, third), 2),
                                    _mm_srli_si128(_mm_and_si128(l, fourth), 3)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
      StoreLane(p + 8, static_cast<Lane>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8))));
    }
  }
#endif
  for (; i < n; ++i, p += step) {
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    p[0] = static_cast<std::uint8_t>(l);
    p[1] = static_cast<std::uint8_t>(l >> 8);
    p[2] = static_cast<std::uint8_t>(l >> 16);
  }
}
// Bytes 0..2 of every touched lane.
inline void ToBytes(const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p, std::int32_t step,
                    std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i, p += step) {
    if (touched[i] == 0) continue;
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    p[0] = static_cast<std::uint8_t>(l);
    p[1] = static_cast<std::uint8_t>(l >> 8);
    p[2] = static_cast<std::uint8_t>(l >> 16);
  }
}

// Stores the touched lanes as words without masking their channels, as Dest555Unmasked
// does: a byte above 31 spills into the next field, and bits above 15 are dropped.
inline void To555Unmasked(const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p, std::int32_t step,
                          std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (touched[i] == 0) continue;
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    const std::uint32_t word = (l & 0xffu) | (l >> 8 & 0xffu) << kGreenShift555 | (l >> 16 & 0xffu) << kRedShift555;
    std::uint8_t* q = p + static_cast<std::ptrdiff_t>(step) * i;
    q[0] = static_cast<std::uint8_t>(word);
    q[1] = static_cast<std::uint8_t>(word >> 8);
  }
}

}  // namespace lanes
}  // namespace tessera
