// Lanes: a span of pixels held as 32-bit words, blue in bits 0-7, green 8-15, red 16-23,
// and whatever the pixel's fourth byte held in bits 24-31 (never read back into a channel).
// The span kernels (span-kernels.h) convert a part's row into lanes, let a rule recolour
// them and blend them back; the operations here are the vector bodies they share.
//
// Every operation computes exactly the scalar arithmetic beside it: SSE2 (the Win32
// baseline) or AVX2 (natively, when the processor has it) change speed, never a byte.
// Lanes are addressed as bytes, four per lane, so that they may live in a part's memory
// (4-byte pixels) or in a stack buffer alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#include <immintrin.h>
#define TESSERA_LANES_AVX2 1
#define TESSERA_AVX2_FUNCTION __attribute__((target("avx2")))
#else
#define TESSERA_LANES_AVX2 0
#endif

#include "interface/palette-lookup.h"

namespace tessera {

using Lane = std::uint32_t;
constexpr int kLaneBytes = 4;
constexpr std::int32_t kSpanPixels = 64;       // lanes per span: the stack buffers' size
constexpr std::uint16_t kWriteWeight = 256;    // d + (((c - d) * 256) >> 8) == c: written as is
constexpr Lane kChannelBits = 0x00ffffffu;     // bytes 0..2 of a lane
constexpr Lane kFourthByte = 0xff000000u;

inline Lane LaneOf(Rgb c) {
  return (static_cast<Lane>(c.b) & 0xffu) | (static_cast<Lane>(c.g) & 0xffu) << 8 |
         (static_cast<Lane>(c.r) & 0xffu) << 16;
}
inline Rgb RgbOfLane(Lane l) {
  return {static_cast<std::int32_t>(l >> 16 & 0xffu), static_cast<std::int32_t>(l >> 8 & 0xffu),
          static_cast<std::int32_t>(l & 0xffu)};
}
inline Lane LoadLane(const std::uint8_t* p) {
  Lane l;
  std::memcpy(&l, p, kLaneBytes);
  return l;
}
inline void StoreLane(std::uint8_t* p, Lane l) { std::memcpy(p, &l, kLaneBytes); }

// --- instruction set ---------------------------------------------------------------------

enum class LaneIsa { kScalar, kSse2, kAvx2 };

// Tests lower it to run every body on one machine; kernels never raise it past the processor.
inline LaneIsa& LaneIsaCeiling() {
  static LaneIsa ceiling = LaneIsa::kAvx2;
  return ceiling;
}
inline LaneIsa BestLaneIsa() {
  LaneIsa best = LaneIsa::kScalar;
#if defined(__SSE2__)
  best = LaneIsa::kSse2;
#endif
#if TESSERA_LANES_AVX2
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  if (avx2) best = LaneIsa::kAvx2;
#endif
  return best < LaneIsaCeiling() ? best : LaneIsaCeiling();
}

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

inline void Blend(LaneIsa isa, std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w, std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return BlendAvx2(d, c, w, n);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return BlendSse2(d, c, w, n);
#endif
  BlendScalar(d, c, w, 0, n);
}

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
// c' = c, as an op: RecolourBlend with it blends lanes that are already recoloured.
struct IdentityOp {
  Lane ApplyScalar(Lane l) const { return l; }
#if defined(__SSE2__)
  struct Sse2 {};
  Sse2 PrepareSse2() const { return {}; }
  __m128i ApplySse2(const Sse2&, __m128i v) const { return v; }
#endif
#if TESSERA_LANES_AVX2
  struct Avx2 {};
  TESSERA_AVX2_FUNCTION Avx2 PrepareAvx2() const { return {}; }
  TESSERA_AVX2_FUNCTION __m256i ApplyAvx2(const Avx2&, __m256i v) const { return v; }
#endif
};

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

// out = op(in) lane by lane (see RecolourBlend for what an op offers); in and out may be the
// same lanes.
template <class Op>
inline void MapOpScalar(const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) StoreLane(out + kLaneBytes * i, op.ApplyScalar(LoadLane(in + kLaneBytes * i)));
}
#if defined(__SSE2__)
template <class Op>
inline void MapOpSse2(const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
  const auto k = op.PrepareSse2();
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kLaneBytes * i),
                     op.ApplySse2(k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kLaneBytes * i))));
  MapOpScalar(op, in, out, i, n);
}
#endif
#if TESSERA_LANES_AVX2
template <class Op>
TESSERA_AVX2_FUNCTION inline void MapOpAvx2(const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
  const auto k = op.PrepareAvx2();
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kLaneBytes * i),
                        op.ApplyAvx2(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + kLaneBytes * i))));
  MapOpScalar(op, in, out, i, n);
}
#endif
template <class Op>
inline void MapOp(LaneIsa isa, const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return MapOpAvx2(op, in, out, n);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return MapOpSse2(op, in, out, n);
#endif
  MapOpScalar(op, in, out, 0, n);
}

// --- 5-5-5 words ---------------------------------------------------------------------------

// Lane of a word: b = w & 31, g = (w >> 5) & 31, r = (w >> 10) & 31.
inline Lane LaneOf555(std::uint32_t w) { return (w & 0x1fu) | (w << 3 & 0x1f00u) | (w << 6 & 0x1f0000u); }
// Word of a lane, each channel masked to 5 bits, bit 15 clear.
inline std::uint32_t WordOfLane(Lane l) { return (l & 0x1fu) | (l >> 3 & 0x3e0u) | (l >> 6 & 0x7c00u); }

inline void From555(const std::uint8_t* p, std::int32_t step, std::uint8_t* out, std::int32_t n) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  if (step == 2) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = _mm_set1_epi32(0x1f), g = _mm_set1_epi32(0x1f00), r = _mm_set1_epi32(0x1f0000);
    for (; i + 8 <= n; i += 8) {
      const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2 * i));
      for (int half = 0; half < 2; ++half) {
        const __m128i w = half == 0 ? _mm_unpacklo_epi16(words, zero) : _mm_unpackhi_epi16(words, zero);
        const __m128i l = _mm_or_si128(_mm_or_si128(_mm_and_si128(w, b), _mm_and_si128(_mm_slli_epi32(w, 3), g)),
                                       _mm_and_si128(_mm_slli_epi32(w, 6), r));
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
    const __m128i b = _mm_set1_epi32(0x1f), g = _mm_set1_epi32(0x3e0), r = _mm_set1_epi32(0x7c00);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
      __m128i halves[2];
      for (int half = 0; half < 2; ++half) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + kLaneBytes * (i + 4 * half)));
        halves[half] = _mm_or_si128(_mm_or_si128(_mm_and_si128(l, b), _mm_and_si128(_mm_srli_epi32(l, 3), g)),
                                    _mm_and_si128(_mm_srli_epi32(l, 6), r));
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

// --- palette indices -------------------------------------------------------------------------

// Lanes of all 256 entries, once per kernel call.
inline void PaletteLanes(const InversePalette& palette, Lane* table) {
  for (int i = 0; i < InversePalette::kMaxEntries; ++i) table[i] = LaneOf(PaletteColour(palette, static_cast<std::uint8_t>(i)));
}
inline void FromIndices(const std::uint8_t* p, std::int32_t step, const Lane* table, std::uint8_t* out,
                        std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i, p += step) StoreLane(out + kLaneBytes * i, table[p[0]]);
}
// The inverse table's index of every touched lane.
inline void ToIndices(const std::uint8_t* lanes, const std::uint8_t* touched, const InversePalette& palette,
                      std::uint8_t* p, std::int32_t step, std::int32_t n) {
  // A copy the stores below cannot alias, so that the table's address stays in a register.
  const InversePalette local = palette;
  for (std::int32_t i = 0; i < n; ++i, p += step) {
    if (touched[i] == 0) continue;
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    p[0] = NearestIndex(local, l >> 16 & 0xffu, l >> 8 & 0xffu, l & 0xffu);
  }
}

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

// --- vector tails ----------------------------------------------------------------------------

constexpr std::int32_t kVectorPixels = 8;  // pixels a step of every one-pass vector body

// body(d, c, a, n) on the whole vector steps of n pixels in place, then on the last
// n % 8 pixels copied into eight on the stack, of which only those go back: a row's last
// pixels take the vector body too, and no byte past them is read or written.
template <std::int32_t kPixelBytes, class Body>
inline void WithVectorTail(std::uint8_t* d, const std::uint8_t* c, const std::uint8_t* a, std::int32_t n,
                           Body&& body) {
  const std::int32_t whole = n - n % kVectorPixels;
  if (whole > 0) body(d, c, a, whole);
  const std::int32_t m = n - whole;
  if (m == 0) return;
  alignas(32) std::uint8_t dl[kVectorPixels * kPixelBytes] = {};
  alignas(32) std::uint8_t cl[kVectorPixels * kPixelBytes] = {};
  alignas(32) std::uint8_t al[kVectorPixels] = {};
  const std::ptrdiff_t at = whole;
  std::memcpy(dl, d + at * kPixelBytes, static_cast<std::size_t>(m) * kPixelBytes);
  std::memcpy(cl, c + at * kPixelBytes, static_cast<std::size_t>(m) * kPixelBytes);
  std::memcpy(al, a + at, static_cast<std::size_t>(m));
  body(dl, cl, al, kVectorPixels);
  std::memcpy(d + at * kPixelBytes, dl, static_cast<std::size_t>(m) * kPixelBytes);
}

// --- blend by alpha with the recolouring in the same pass --------------------------------------
//
// For 4-byte sources and destinations: c' = op(c) is computed in registers and never
// stored. An op offers Apply(Scalar), and vector bodies Apply(Sse2) and Apply(Avx2) on the
// constants its Prepare functions make, each exactly Apply(Scalar) lane by lane.

template <class Op>
inline void RecolourBlendScalar(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                                const std::uint8_t* a, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    const Lane recoloured = op.ApplyScalar(LoadLane(c + kLaneBytes * i));
    std::uint8_t lane[kLaneBytes];
    StoreLane(lane, recoloured);
    const std::uint16_t w = RuleWeight(r, a[i]);
    BlendScalar(d + kLaneBytes * i, lane, &w, 0, 1);
  }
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

// Eight pixels a step: the weights of all eight in 16-bit lanes, paired four at a time.
// No zero register: with eight vector registers (32-bit code) every constant counts.
template <bool kScaled, class Op>
inline std::int32_t RecolourBlendSse2Steps(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                                           const std::uint8_t* a, std::int32_t n) {
  const auto k = op.PrepareSse2();
  const WeightsSse2 weights(r);
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i a8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i));
    const __m128i a16 = _mm_srli_epi16(_mm_unpacklo_epi8(a8, a8), 8);
    const __m128i on = weights.Touched(a16);
    if (_mm_movemask_epi8(on) == 0) continue;  // all eight untouched: no byte changes
    const __m128i w2 = _mm_slli_epi16(_mm_and_si128(on, weights.WeightOf<kScaled>(a16)), 1);  // pixels 0..7
    for (int half = 0; half < 2; ++half) {
      std::uint8_t* dp = d + kLaneBytes * (i + 4 * half);
      const __m128i cv =
          op.ApplySse2(k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + kLaneBytes * (i + 4 * half))));
      const __m128i wEven = half == 0 ? _mm_unpacklo_epi16(w2, w2) : _mm_unpackhi_epi16(w2, w2);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                       BlendBytes128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dp)), cv, wEven,
                                     _mm_srli_epi32(wEven, 16)));
    }
  }
  return i;
}
template <class Op>
inline void RecolourBlendSse2(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                              const std::uint8_t* a, std::int32_t n) {
  const std::int32_t done = r.level != 255 ? RecolourBlendSse2Steps<true>(op, r, d, c, a, n)
                                           : RecolourBlendSse2Steps<false>(op, r, d, c, a, n);
  RecolourBlendScalar(op, r, d, c, a, done, n);
}
#endif

#if TESSERA_LANES_AVX2
TESSERA_AVX2_FUNCTION inline __m256i BlendBytes256(__m256i d, __m256i c, __m256i wEven, __m256i wOdd) {
  const __m256i low = _mm256_set1_epi16(0x00ff);
  const __m256i even = BlendHalf256(_mm256_and_si256(d, low), _mm256_and_si256(c, low), wEven);
  const __m256i odd = BlendHalf256(_mm256_srli_epi16(d, 8), _mm256_srli_epi16(c, 8), wOdd);
  return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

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

// Up to eight pixels by masked loads and stores, which leave the lanes past m alone.
template <class Op>
TESSERA_AVX2_FUNCTION inline void RecolourBlendMaskedAvx2(const Op& op, const typename Op::Avx2& k,
                                                          const WeightsAvx2& weights, std::uint8_t* d,
                                                          const std::uint8_t* c, const std::uint8_t* a,
                                                          std::int32_t m) {
  const __m256i first = _mm256_cmpgt_epi32(_mm256_set1_epi32(m), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  std::uint64_t alpha = 0;
  for (std::int32_t j = 0; j < m; ++j) alpha |= static_cast<std::uint64_t>(a[j]) << 8 * j;
  const __m256i a32 = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(alpha)));
  int* dp = reinterpret_cast<int*>(d);
  const __m256i wOdd = weights.OddWeights(a32, weights.Touched(a32));
  const __m256i dv = _mm256_maskload_epi32(dp, first);
  const __m256i cv = op.ApplyAvx2(k, _mm256_maskload_epi32(reinterpret_cast<const int*>(c), first));
  _mm256_maskstore_epi32(dp, first, BlendBytes256(dv, cv, WeightsAvx2::EvenWeights(wOdd), wOdd));
}

// The last pixels by a masked step.
template <class Op>
TESSERA_AVX2_FUNCTION inline void RecolourBlendAvx2(const Op& op, const AlphaRule& r, std::uint8_t* d,
                                                    const std::uint8_t* c, const std::uint8_t* a, std::int32_t n) {
  const auto k = op.PrepareAvx2();
  const WeightsAvx2 weights(r);
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i a32 = WeightsAvx2::Alpha(a + i);
    const __m256i on = weights.Touched(a32);
    if (_mm256_testz_si256(on, on)) continue;  // all eight untouched: no byte changes
    const __m256i wOdd = weights.OddWeights(a32, on);
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + kLaneBytes * i));
    const __m256i cv = op.ApplyAvx2(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + kLaneBytes * i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + kLaneBytes * i),
                        BlendBytes256(dv, cv, WeightsAvx2::EvenWeights(wOdd), wOdd));
  }
  if (i < n) RecolourBlendMaskedAvx2(op, k, weights, d + kLaneBytes * i, c + kLaneBytes * i, a + i, n - i);
}
#endif

// Without vector bodies: recolouring, weights and blend as plain loops over spans, which
// compilers unroll (and vectorise where they can) better than the one-pass loop.
template <class Op>
inline void RecolourBlendPlain(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                               const std::uint8_t* a, std::int32_t n) {
  std::uint8_t recoloured[kSpanPixels * kLaneBytes];
  std::uint16_t w[kSpanPixels];
  std::uint8_t touched[kSpanPixels];
  for (std::int32_t x = 0; x < n; x += kSpanPixels) {
    const std::int32_t span = n - x < kSpanPixels ? n - x : kSpanPixels;
    MapOpScalar(op, c + kLaneBytes * x, recoloured, 0, span);
    WeightsOf(r, a + x, 1, w, touched, span);
    BlendScalar(d + kLaneBytes * x, recoloured, w, 0, span);
  }
}

template <class Op>
inline void RecolourBlend(LaneIsa isa, const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                          const std::uint8_t* a, std::int32_t n) {
  if (isa == LaneIsa::kScalar) return RecolourBlendPlain(op, r, d, c, a, n);
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return RecolourBlendAvx2(op, r, d, c, a, n);
#endif
  WithVectorTail<kLaneBytes>(d, c, a, n, [&](std::uint8_t* dv, const std::uint8_t* cv, const std::uint8_t* av,
                                             std::int32_t m) {
#if defined(__SSE2__)
    RecolourBlendSse2(op, r, dv, cv, av, m);
#else
    RecolourBlendScalar(op, r, dv, cv, av, 0, m);
#endif
  });
}

// --- recolour and blend 5-5-5 words, channel by channel ------------------------------------------
//
// Both parts hold words (2 bytes a pixel): each channel of eight pixels in its own 16-bit
// lanes. Channels are 0..31, so x = c - d is -31..31 and x * w (w at most 256) fits 16 bits:
// d + ((x * w) >> 8) with an arithmetic shift, as the lanes' blend. Untouched pixels keep
// their word, bit 15 too; the others are written with bit 15 clear. An op offers
// ApplyWords(k, r, g, b) on channels of 16-bit lanes, exactly its ApplyScalar.

template <class Op>
inline void RecolourBlendWordsScalar(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                                     const std::uint8_t* a, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    if (a[i] <= r.transparent) continue;
    std::uint8_t lanes[2 * kLaneBytes];
    StoreLane(lanes, op.ApplyScalar(LaneOf555(c[2 * i] | static_cast<std::uint32_t>(c[2 * i + 1]) << 8)));
    StoreLane(lanes + kLaneBytes, LaneOf555(d[2 * i] | static_cast<std::uint32_t>(d[2 * i + 1]) << 8));
    const std::uint16_t w = RuleWeight(r, a[i]);
    BlendScalar(lanes + kLaneBytes, lanes, &w, 0, 1);
    const std::uint32_t word = WordOfLane(LoadLane(lanes + kLaneBytes));
    d[2 * i] = static_cast<std::uint8_t>(word);
    d[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
  }
}

#if defined(__SSE2__)
template <class Op>
inline void RecolourBlendWordsSse2(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                                   const std::uint8_t* a, std::int32_t n) {
  const auto k = op.PrepareWords();
  const __m128i zero = _mm_setzero_si128();
  const __m128i low5 = _mm_set1_epi16(0x1f);
  const WeightsSse2 weights(r);
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i a16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i)), zero);
    const __m128i on = weights.Touched(a16);
    if (_mm_movemask_epi8(on) == 0) continue;  // all eight untouched: no word changes
    const __m128i w = _mm_and_si128(on, weights.Weight(a16));
    const __m128i cw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 2 * i));
    const __m128i dw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 2 * i));
    __m128i cr = _mm_and_si128(_mm_srli_epi16(cw, 10), low5), cg = _mm_and_si128(_mm_srli_epi16(cw, 5), low5),
            cb = _mm_and_si128(cw, low5);
    op.ApplyWords(k, cr, cg, cb);
    const auto mix = [&](__m128i dc, __m128i cc) {
      return _mm_add_epi16(dc, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(cc, dc), w), 8));
    };
    const __m128i r16 = mix(_mm_and_si128(_mm_srli_epi16(dw, 10), low5), cr);
    const __m128i g16 = mix(_mm_and_si128(_mm_srli_epi16(dw, 5), low5), cg);
    const __m128i b16 = mix(_mm_and_si128(dw, low5), cb);
    const __m128i words = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(r16, low5), 10),
                                                    _mm_slli_epi16(_mm_and_si128(g16, low5), 5)),
                                       _mm_and_si128(b16, low5));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i),
                     _mm_or_si128(_mm_and_si128(on, words), _mm_andnot_si128(on, dw)));
  }
  RecolourBlendWordsScalar(op, r, d, c, a, i, n);
}
#endif

// d and c are words 2 bytes apart, a one byte per pixel.
template <class Op>
inline void RecolourBlendWords(LaneIsa isa, const Op& op, const AlphaRule& r, std::uint8_t* d,
                               const std::uint8_t* c, const std::uint8_t* a, std::int32_t n) {
  if (isa == LaneIsa::kScalar) return RecolourBlendWordsScalar(op, r, d, c, a, 0, n);
  constexpr std::int32_t kWordBytes = 2;
  WithVectorTail<kWordBytes>(d, c, a, n, [&](std::uint8_t* dv, const std::uint8_t* cv, const std::uint8_t* av,
                                             std::int32_t m) {
#if defined(__SSE2__)
    RecolourBlendWordsSse2(op, r, dv, cv, av, m);
#else
    RecolourBlendWordsScalar(op, r, dv, cv, av, 0, m);
#endif
  });
}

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

// --- rules without a vector body ------------------------------------------------------------

// out = LaneOf(f(colour)) lane by lane, for rules that recolour through their scalar operator.
template <class F>
inline void MapLanes(const std::uint8_t* in, std::uint8_t* out, std::int32_t n, const F& f) {
  for (std::int32_t i = 0; i < n; ++i)
    StoreLane(out + kLaneBytes * i, LaneOf(f(RgbOfLane(LoadLane(in + kLaneBytes * i)))));
}

}  // namespace lanes
}  // namespace tessera
