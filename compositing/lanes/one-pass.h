// One-pass walks: the recolouring op, the weights and the blend of a row in one pass, on
// 4-byte lanes (RecolourBlend) and on 5-5-5 words channel by channel (RecolourBlendWords).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compositing/lanes/blend.h"
#include "compositing/lanes/converters.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/map-op.h"
#include "compositing/lanes/weights.h"

namespace tessera {
namespace lanes {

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

#if defined(__SSE2__)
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
// Up to eight pixels by masked loads and stores, which leave the lanes past m alone.
template <class Op>
TESSERA_AVX2_FUNCTION inline void RecolourBlendMaskedAvx2(const Op& op, const typename Op::Avx2& k,
                                                          const WeightsAvx2& weights, std::uint8_t* d,
                                                          const std::uint8_t* c, const std::uint8_t* a,
                                                          std::int32_t m) {
  const __m256i first = _mm256_cmpgt_epi32(_mm256_set1_epi32(m), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  std::uint64_t alpha = 0;
  for (std::int32_t j = 0; j < m; ++j) alpha |= static_cast<std::uint64_t>(a[j]) << 8 * j;
  const __m256i a32 = _mm256_cvtepu8_epi32(_mm_set_epi64x(0, static_cast<long long>(alpha)));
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
inline void RecolourBlend([[maybe_unused]] LaneIsa isa, const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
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
inline void RecolourBlendWords([[maybe_unused]] LaneIsa isa, const Op& op, const AlphaRule& r, std::uint8_t* d,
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

}  // namespace lanes
}  // namespace tessera
