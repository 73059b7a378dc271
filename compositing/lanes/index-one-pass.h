// Palette indices recoloured and blended in one pass: the colour and destination indices
// become their palette lanes, the op recolours and the alpha blends them (compositing/lanes/lane.h), and
// the inverse table gives each touched pixel its index back; untouched pixels keep theirs.
// The bytes are those of the index policies (DestPal8, SourcePal8) pixel by pixel.
#pragma once

#include <cstdint>
#include <cstring>

#include "compositing/lanes/blend.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/one-pass.h"
#include "compositing/lanes/palette-indices.h"
#include "compositing/lanes/weights.h"
#include "interface/inverse-palette.h"

namespace tessera {
namespace lanes {

// Up to kSpanPixels pixels through lanes on the stack.
template <class Op>
inline void RecolourBlendIndicesSpan([[maybe_unused]] LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* colours,
                                     const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                     const std::uint8_t* a, std::int32_t n) {
  if (n <= 0) return;
  alignas(16) Lane colour[kSpanPixels];
  alignas(16) Lane blended[kSpanPixels];
  alignas(16) std::uint16_t cells[kSpanPixels];
  for (std::int32_t i = 0; i < n; ++i) {
    colour[i] = colours[c[i]];
    blended[i] = palette[d[i]];
  }
  std::uint8_t* out = reinterpret_cast<std::uint8_t*>(blended);
  RecolourBlend(isa, op, r, out, reinterpret_cast<const std::uint8_t*>(colour), a, n);
  CellsOf(out, cells, n);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t index = inverse[cells[i]];
    d[i] = a[i] > r.transparent ? index : d[i];
  }
}

#if defined(__SSE2__)
// The SSE2 body of RecolourBlendIndicesAvx2 below, four lanes at a time.
template <bool kScaled, class Op>
inline std::int32_t RecolourBlendIndicesSse2(const Op& op, const AlphaRule& r, const Lane* colours,
                                             const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                             const std::uint8_t* a, std::int32_t n) {
  const auto k = op.PrepareSse2();
  const WeightsSse2 weights(r);
  const __m128i low = _mm_set1_epi16(0x00ff);
  const auto lanesOf = [](const Lane* table, const std::uint8_t* p) {
    return _mm_setr_epi32(static_cast<int>(table[p[0]]), static_cast<int>(table[p[1]]),
                          static_cast<int>(table[p[2]]), static_cast<int>(table[p[3]]));
  };
  std::int32_t i = 0;
  for (; i + kVectorPixels <= n; i += kVectorPixels) {
    std::uint8_t* dp = d + i;
    const __m128i a8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i));
    const __m128i a16 = _mm_srli_epi16(_mm_unpacklo_epi8(a8, a8), 8);
    const __m128i on = weights.Touched(a16);
    if (_mm_movemask_epi8(on) == 0) continue;  // all eight untouched: no index changes
    const __m128i w2 = _mm_slli_epi16(_mm_and_si128(on, weights.WeightOf<kScaled>(a16)), 1);
    __m128i halves[2];
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
      const __m128i cv = op.ApplySse2(k, lanesOf(colours, c + i + 4 * half));
      const __m128i wEven = half == 0 ? _mm_unpacklo_epi16(w2, w2) : _mm_unpackhi_epi16(w2, w2);
      halves[half] = CellsSse2(BlendBytes128(lanesOf(palette, dp + 4 * half), cv, wEven, _mm_srli_epi32(wEven, 16), low));
    }
    alignas(16) std::uint16_t cells[kVectorPixels];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells), _mm_packs_epi32(halves[0], halves[1]));
    const __m128i touched = _mm_packs_epi16(on, on);
    const __m128i fresh = IndicesOfCells(inverse, cells);
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dp));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dp),
                     _mm_or_si128(_mm_and_si128(touched, fresh), _mm_andnot_si128(touched, old)));
  }
  return i;
}
#endif

#if TESSERA_LANES_AVX2
// The two passes' shared steps. A step of the first: the touched flags of eight pixels as
// bytes (0 or all ones), answering whether any is touched, and their cells as 16-bit words.
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline bool StoreTouchedAvx2(__m256i on, std::uint8_t* touched) {
  const __m128i halves = _mm_packs_epi32(_mm256_castsi256_si128(on), _mm256_extracti128_si256(on, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(touched), _mm_packs_epi16(halves, halves));
  return !_mm256_testz_si256(on, on);
}
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void StoreCellsAvx2(__m256i cell, std::uint16_t* cells) {
  _mm_store_si128(reinterpret_cast<__m128i*>(cells),
                  _mm_packs_epi32(_mm256_castsi256_si128(cell), _mm256_extracti128_si256(cell, 1)));
}
// The second pass over m pixels (a multiple of eight): each touched one takes its cell's
// index or, where `taken` is set, its byte of `fourth` (both none: no pixel is taken).
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void SetIndicesOfCellsAvx2(
    const std::uint8_t* inverse, const std::uint16_t* cells, const std::uint8_t* touched, const std::uint8_t* taken,
    const std::uint8_t* fourth, std::uint8_t* d, std::int32_t m) {
  for (std::int32_t i = 0; i < m; i += kVectorPixels) {
    const __m128i mask = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(touched + i));
    if (_mm_movemask_epi8(mask) == 0) continue;  // all eight untouched
    __m128i fresh = IndicesOfCells(inverse, cells + i);
    if (taken != nullptr)
      fresh = _mm_blendv_epi8(fresh, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(fourth + i)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(taken + i)));
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_blendv_epi8(old, fresh, mask));
  }
}

// Up to kSpanPixels pixels in two passes: the first reads the palette lanes one by one into
// registers, recolours, blends and turns them into cells there, eight at a time; the second
// reads the cells' indices from the inverse table and sets them into the touched pixels.
// Apart, the second pass's loads (mostly outside the first level of cache) overlap with
// each other instead of waiting behind the vector work. Answers how many pixels it drew,
// a multiple of eight.
template <class Op>
TESSERA_AVX2_FUNCTION inline std::int32_t RecolourBlendIndicesAvx2(const Op& op, const AlphaRule& r,
                                                                   const Lane* colours, const Lane* palette,
                                                                   const std::uint8_t* inverse,
                                                                   std::uint8_t* d, const std::uint8_t* c,
                                                                   const std::uint8_t* a, std::int32_t n) {
  const auto k = op.PrepareAvx2();
  const WeightsAvx2 weights(r);
  alignas(32) std::uint16_t cells[kSpanPixels];
  alignas(32) std::uint8_t touched[kSpanPixels];
  const std::int32_t whole = n - n % kVectorPixels;
  for (std::int32_t x = 0; x < whole; x += kSpanPixels) {
    const std::int32_t m = whole - x < kSpanPixels ? whole - x : kSpanPixels;
    std::uint8_t* const dx = d + x;
    bool any = false;
    for (std::int32_t i = 0; i < m; i += kVectorPixels) {
      const __m256i a32 = WeightsAvx2::Alpha(a + x + i);
      const __m256i on = weights.Touched(a32);
      if (!StoreTouchedAvx2(on, touched + i)) continue;  // all eight untouched: no index changes
      any = true;
      const __m256i wOdd = weights.OddWeights(a32, on);
      const __m256i dv = PaletteLanesAvx2(palette, dx + i);
      const __m256i cv = op.ApplyAvx2(k, PaletteLanesAvx2(colours, c + x + i));
      StoreCellsAvx2(CellsAvx2(BlendBytes256(dv, cv, WeightsAvx2::EvenWeights(wOdd), wOdd)), cells + i);
    }
    if (any) SetIndicesOfCellsAvx2(inverse, cells, touched, nullptr, nullptr, dx, m);
  }
  return whole;
}
#endif

// --- lanes blended into indices -----------------------------------------------------------
//
// The span walkers' and sinks' blend of recoloured lanes c into index destinations by 0..256
// weights: each touched pixel takes the inverse table's index of its palette lane blended
// with c (blend.h), or, with kWrittenTakesFourthByte, the index its lane of c carries in its
// fourth byte where the weight is 256 (Mosaic's unblended samples). Untouched pixels keep
// their index.

template <bool kWrittenTakesFourthByte>
inline void BlendIntoIndicesScalar(const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d,
                                   std::int32_t step, const std::uint8_t* c, const std::uint16_t* w,
                                   const std::uint8_t* touched, std::int32_t from, std::int32_t n) {
  d += static_cast<std::ptrdiff_t>(from) * step;
  for (std::int32_t i = from; i < n; ++i, d += step) {
    if (touched[i] == 0) continue;
    std::uint8_t lane[kLaneBytes];
    StoreLane(lane, palette[d[0]]);
    BlendScalar(lane, c + kLaneBytes * i, w + i, 0, 1);
    const Lane cl = LoadLane(c + kLaneBytes * i);
    d[0] = kWrittenTakesFourthByte && w[i] == kWriteWeight ? static_cast<std::uint8_t>(cl >> 24)
                                                           : inverse[CellOfLane(LoadLane(lane))];
  }
}

#if TESSERA_LANES_AVX2
// Eight pixels one byte apart: d's palette lanes blended with the lanes cv by the doubled
// weights wOdd (OddWeights' form), and the pixels whose byte of `touched` is set take the
// inverse table's index of their blend or, with kWrittenTakesFourthByte and weight 256,
// the index in their lane of cv's fourth byte.
template <bool kWrittenTakesFourthByte>
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void BlendStepIntoIndicesAvx2(
    const Lane* palette, const std::uint8_t* inverse, std::uint8_t* dp, __m256i cv, __m256i wOdd, __m128i touched) {
  const __m256i blended = BlendBytes256(PaletteLanesAvx2(palette, dp), cv, WeightsAvx2::EvenWeights(wOdd), wOdd);
  __m128i fresh = InverseIndicesAvx2(inverse, CellsAvx2(blended));
  if constexpr (kWrittenTakesFourthByte) {
    const __m256i take = _mm256_cmpeq_epi32(wOdd, _mm256_set1_epi32(2 * kWriteWeight));
    const __m256i fourth = _mm256_srli_epi32(cv, 24);
    const __m128i takeWords = _mm_packs_epi32(_mm256_castsi256_si128(take), _mm256_extracti128_si256(take, 1));
    const __m128i fourthWords = _mm_packus_epi32(_mm256_castsi256_si128(fourth), _mm256_extracti128_si256(fourth, 1));
    fresh = _mm_blendv_epi8(fresh, _mm_packus_epi16(fourthWords, fourthWords), _mm_packs_epi16(takeWords, takeWords));
  }
  const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dp));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dp), _mm_blendv_epi8(old, fresh, touched));
}

// Eight pixels a step, one byte apart; answers how many it drew, a multiple of eight.
template <bool kWrittenTakesFourthByte>
TESSERA_AVX2_FUNCTION inline std::int32_t BlendIntoIndicesAvx2(const Lane* palette, const std::uint8_t* inverse,
                                                               std::uint8_t* d, const std::uint8_t* c,
                                                               const std::uint16_t* w, const std::uint8_t* touched,
                                                               std::int32_t n) {
  const __m128i zero = _mm_setzero_si128();
  std::int32_t i = 0;
  for (; i + kVectorPixels <= n; i += kVectorPixels) {
    const __m128i flags = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(touched + i));  // 0 or 1
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(flags, zero)) == 0xffff) continue;               // all eight untouched
    const __m256i w32 = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i)));
    const __m256i cv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + kLaneBytes * i));
    BlendStepIntoIndicesAvx2<kWrittenTakesFourthByte>(palette, inverse, d + i, cv, _mm256_slli_epi32(w32, 1),
                                                      _mm_cmpgt_epi8(flags, zero));
  }
  return i;
}
#endif

// The other vector sets: the destination's lanes blended in a buffer on the stack, a span at
// a time, then set back as indices.
template <bool kWrittenTakesFourthByte>
inline void BlendIntoIndicesThroughLanes(LaneIsa isa, const Lane* palette, const std::uint8_t* inverse,
                                         std::uint8_t* d, std::int32_t step, const std::uint8_t* c,
                                         const std::uint16_t* w, const std::uint8_t* touched, std::int32_t n) {
  alignas(16) Lane lanes[kSpanPixels];
  alignas(16) std::uint16_t cells[kSpanPixels];
  auto* buffer = reinterpret_cast<std::uint8_t*>(lanes);
  for (std::int32_t x = 0; x < n; x += kSpanPixels) {
    const std::int32_t m = n - x < kSpanPixels ? n - x : kSpanPixels;
    std::uint8_t* dx = d + static_cast<std::ptrdiff_t>(x) * step;
    const std::uint8_t* cx = c + kLaneBytes * x;
    FromIndices(dx, step, palette, buffer, m);
    Blend(isa, buffer, cx, w + x, m);
    CellsOf(buffer, cells, m);
    for (std::int32_t i = 0; i < m; ++i, dx += step) {
      if (touched[x + i] == 0) continue;
      const bool written = kWrittenTakesFourthByte && w[x + i] == kWriteWeight;
      dx[0] = written ? static_cast<std::uint8_t>(LoadLane(cx + kLaneBytes * i) >> 24) : inverse[cells[i]];
    }
  }
}

template <bool kWrittenTakesFourthByte = false>
inline void BlendIntoIndices(LaneIsa isa, const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d,
                             std::int32_t step, const std::uint8_t* c, const std::uint16_t* w,
                             const std::uint8_t* touched, std::int32_t n) {
  std::int32_t i = 0;
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2 && step == 1)
    i = BlendIntoIndicesAvx2<kWrittenTakesFourthByte>(palette, inverse, d, c, w, touched, n);
#endif
  if (isa != LaneIsa::kScalar && i < n)
    return BlendIntoIndicesThroughLanes<kWrittenTakesFourthByte>(isa, palette, inverse,
                                                                 d + static_cast<std::ptrdiff_t>(i) * step, step,
                                                                 c + kLaneBytes * i, w + i, touched + i, n - i);
  BlendIntoIndicesScalar<kWrittenTakesFourthByte>(palette, inverse, d, step, c, w, touched, i, n);
}

// Lanes c blended into the indices of one row by the weights of their alpha bytes (one
// byte per pixel in every part), as BlendIntoIndices with the weights of WeightsOf.
#if TESSERA_LANES_AVX2
// In two passes over each span, as RecolourBlendIndicesAvx2; the written pixels' flags and
// fourth bytes kept beside the cells. Answers how many pixels it drew, a multiple of eight.
template <bool kWrittenTakesFourthByte>
TESSERA_AVX2_FUNCTION inline std::int32_t BlendLanesIntoIndicesAvx2(const AlphaRule& r, const Lane* palette,
                                                                    const std::uint8_t* inverse, std::uint8_t* d,
                                                                    const std::uint8_t* c, const std::uint8_t* a,
                                                                    std::int32_t n) {
  const WeightsAvx2 weights(r);
  alignas(32) std::uint16_t cells[kSpanPixels];
  alignas(32) std::uint8_t touched[kSpanPixels];
  alignas(32) std::uint8_t taken[kSpanPixels];
  alignas(32) std::uint8_t fourth[kSpanPixels];
  const std::int32_t whole = n - n % kVectorPixels;
  for (std::int32_t x = 0; x < whole; x += kSpanPixels) {
    const std::int32_t m = whole - x < kSpanPixels ? whole - x : kSpanPixels;
    std::uint8_t* const dx = d + x;
    for (std::int32_t i = 0; i < m; i += kVectorPixels) {
      const __m256i a32 = WeightsAvx2::Alpha(a + x + i);
      const __m256i on = weights.Touched(a32);
      if (!StoreTouchedAvx2(on, touched + i)) continue;  // all eight untouched: no index changes
      const __m256i wOdd = weights.OddWeights(a32, on);
      const __m256i cv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + kLaneBytes * (x + i)));
      StoreCellsAvx2(
          CellsAvx2(BlendBytes256(PaletteLanesAvx2(palette, dx + i), cv, WeightsAvx2::EvenWeights(wOdd), wOdd)),
          cells + i);
      if constexpr (kWrittenTakesFourthByte) {
        const __m256i take = _mm256_cmpeq_epi32(wOdd, _mm256_set1_epi32(2 * kWriteWeight));
        const __m256i index = _mm256_srli_epi32(cv, 24);
        const __m128i takeWords = _mm_packs_epi32(_mm256_castsi256_si128(take), _mm256_extracti128_si256(take, 1));
        const __m128i indexWords = _mm_packus_epi32(_mm256_castsi256_si128(index), _mm256_extracti128_si256(index, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(taken + i), _mm_packs_epi16(takeWords, takeWords));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(fourth + i), _mm_packus_epi16(indexWords, indexWords));
      }
    }
    SetIndicesOfCellsAvx2(inverse, cells, touched, kWrittenTakesFourthByte ? taken : nullptr, fourth, dx, m);
  }
  return whole;
}
#endif

template <bool kWrittenTakesFourthByte>
inline void BlendLanesIntoIndices(LaneIsa isa, const AlphaRule& r, const Lane* palette, const std::uint8_t* inverse,
                                  std::uint8_t* d, const std::uint8_t* c, const std::uint8_t* a, std::int32_t n) {
  std::int32_t i = 0;
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) i = BlendLanesIntoIndicesAvx2<kWrittenTakesFourthByte>(r, palette, inverse, d, c, a, n);
#endif
  std::uint16_t w[kSpanPixels];
  std::uint8_t touched[kSpanPixels];
  for (; i < n; i += kSpanPixels) {
    const std::int32_t m = n - i < kSpanPixels ? n - i : kSpanPixels;
    if (WeightsOf(r, a + i, 1, w, touched, m))
      BlendIntoIndices<kWrittenTakesFourthByte>(isa, palette, inverse, d + i, 1, c + kLaneBytes * i, w, touched, m);
  }
}

// n indices of one row (one byte per pixel in every part), the colour indices' lanes read
// from `colours` (the palette's lanes, or a table of them recoloured once per frame) and
// the destination's from `palette`: the vector bodies take a row's last pixels too,
// through eight on the stack.
template <class Op>
inline void RecolourBlendIndices([[maybe_unused]] LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* colours,
                                 const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                 const std::uint8_t* a, std::int32_t n) {
  const auto spans = [&](std::uint8_t* dv, const std::uint8_t* cv, const std::uint8_t* av, std::int32_t m) {
    for (std::int32_t x = 0; x < m; x += kSpanPixels) {
      const std::int32_t span = m - x < kSpanPixels ? m - x : kSpanPixels;
      if (AnyTouched(r, av + x, span))
        RecolourBlendIndicesSpan(isa, op, r, colours, palette, inverse, dv + x, cv + x, av + x, span);
    }
  };
  if (isa == LaneIsa::kScalar) return spans(d, c, a, n);
  WithVectorTail<1>(d, c, a, n, [&](std::uint8_t* dv, const std::uint8_t* cv, const std::uint8_t* av,
                                    std::int32_t m) {
#if TESSERA_LANES_AVX2
    if (isa == LaneIsa::kAvx2) {
      RecolourBlendIndicesAvx2(op, r, colours, palette, inverse, dv, cv, av, m);
      return;
    }
#endif
#if defined(__SSE2__)
    if (r.level != 255) {
      RecolourBlendIndicesSse2<true>(op, r, colours, palette, inverse, dv, cv, av, m);
    } else {
      RecolourBlendIndicesSse2<false>(op, r, colours, palette, inverse, dv, cv, av, m);
    }
#else
    spans(dv, cv, av, m);
#endif
  });
}

// The colour indices' lanes from the palette too.
template <class Op>
inline void RecolourBlendIndices(LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* palette,
                                 const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                 const std::uint8_t* a, std::int32_t n) {
  RecolourBlendIndices(isa, op, r, palette, palette, inverse, d, c, a, n);
}

}  // namespace lanes
}  // namespace tessera
