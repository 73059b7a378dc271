// Palette indices recoloured and blended in one pass: the colour and destination indices
// become their palette lanes, the op recolours and the alpha blends them (compositing/lanes/lane.h), and
// the inverse table gives each touched pixel its index back; untouched pixels keep theirs.
// The bytes are those of the index policies (DestPal8, SourcePal8) pixel by pixel.
#pragma once

#include <cstdint>

#include "compositing/lanes/blend.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/one-pass.h"
#include "compositing/lanes/weights.h"
#include "interface/inverse-palette.h"

namespace tessera {
namespace lanes {

// The inverse table's cell of a lane: the top five bits of red, green and blue.
constexpr int kRedToCell = 9, kGreenToCell = 6, kBlueToCell = 3;
constexpr Lane kRedCellBits = 0x7c00u, kGreenCellBits = 0x3e0u, kBlueCellBits = 0x1fu;
inline std::uint32_t CellOfLane(Lane l) {
  return (l >> kRedToCell & kRedCellBits) | (l >> kGreenToCell & kGreenCellBits) | (l >> kBlueToCell & kBlueCellBits);
}

#if defined(__SSE2__)
// The cells of four lanes in 32-bit lanes.
inline __m128i CellsSse2(__m128i l) {
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(l, kRedToCell), _mm_set1_epi32(kRedCellBits)),
                                   _mm_and_si128(_mm_srli_epi32(l, kGreenToCell), _mm_set1_epi32(kGreenCellBits))),
                      _mm_and_si128(_mm_srli_epi32(l, kBlueToCell), _mm_set1_epi32(kBlueCellBits)));
}
#endif

// The cells of n lanes; every cell is below 32768.
inline void CellsOf(const std::uint8_t* lanes, std::uint16_t* cells, std::int32_t n) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n; i += 8) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + kLaneBytes * i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + kLaneBytes * (i + 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + i), _mm_packs_epi32(CellsSse2(low), CellsSse2(high)));
  }
#endif
  for (; i < n; ++i) cells[i] = static_cast<std::uint16_t>(CellOfLane(LoadLane(lanes + kLaneBytes * i)));
}

// Up to kSpanPixels pixels through lanes on the stack.
template <class Op>
inline void RecolourBlendIndicesSpan([[maybe_unused]] LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* palette,
                                     const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                     const std::uint8_t* a, std::int32_t n) {
  if (n <= 0) return;
  alignas(16) Lane colour[kSpanPixels];
  alignas(16) Lane blended[kSpanPixels];
  alignas(16) std::uint16_t cells[kSpanPixels];
  for (std::int32_t i = 0; i < n; ++i) {
    colour[i] = palette[c[i]];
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
// The inverse table's indices of eight cells in a register's low eight bytes, byte j holding
// cell j's. Built as two 32-bit halves moved into the register: a 64-bit integer would be
// two registers on the 32-bit build, stored and loaded back as one, which the processor
// cannot forward from its store buffer (that stall was most of an 8-bit row's time there).
inline __m128i IndicesOfCells(const std::uint8_t* inverse, const std::uint16_t* cells) {
  constexpr int kHalf = kVectorPixels / 2;
  std::uint32_t low = 0, high = 0;
  for (int j = 0; j < kHalf; ++j) {
    low |= static_cast<std::uint32_t>(inverse[cells[j]]) << 8 * j;
    high |= static_cast<std::uint32_t>(inverse[cells[kHalf + j]]) << 8 * j;
  }
  return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(low)), _mm_cvtsi32_si128(static_cast<int>(high)));
}

// The SSE2 body of RecolourBlendIndicesAvx2 below, four lanes at a time.
template <bool kScaled, class Op>
inline std::int32_t RecolourBlendIndicesSse2(const Op& op, const AlphaRule& r, const Lane* palette,
                                             const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                             const std::uint8_t* a, std::int32_t n) {
  const auto k = op.PrepareSse2();
  const WeightsSse2 weights(r);
  const __m128i low = _mm_set1_epi16(0x00ff);
  const auto lanesOf = [palette](const std::uint8_t* p) {
    return _mm_setr_epi32(static_cast<int>(palette[p[0]]), static_cast<int>(palette[p[1]]),
                          static_cast<int>(palette[p[2]]), static_cast<int>(palette[p[3]]));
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
    for (int half = 0; half < 2; ++half) {
      const __m128i cv = op.ApplySse2(k, lanesOf(c + i + 4 * half));
      const __m128i wEven = half == 0 ? _mm_unpacklo_epi16(w2, w2) : _mm_unpackhi_epi16(w2, w2);
      halves[half] = CellsSse2(BlendBytes128(lanesOf(dp + 4 * half), cv, wEven, _mm_srli_epi32(wEven, 16), low));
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
// The palette lanes of eight indices, read one by one straight into the register. The
// indices come as two 32-bit words, which the 32-bit build holds in one register each.
TESSERA_AVX2_FUNCTION inline __m256i PaletteLanesAvx2(const Lane* palette, const std::uint8_t* p) {
  constexpr int kPerWord = 4;
  std::uint32_t b[kVectorPixels / kPerWord];
  std::memcpy(b, p, sizeof b);
  const auto at = [&](int j) { return static_cast<int>(palette[b[j / kPerWord] >> 8 * (j % kPerWord) & 0xffu]); };
  return _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
}

// Eight pixels a step: the palette lanes read one by one into registers, recoloured,
// blended and turned into cells there; the cells' indices read one by one from the
// inverse table (faster here than gathering either) and set into the untouched ones.
// Answers how many pixels it drew, a multiple of eight.
template <class Op>
TESSERA_AVX2_FUNCTION inline std::int32_t RecolourBlendIndicesAvx2(const Op& op, const AlphaRule& r,
                                                                   const Lane* palette, const std::uint8_t* inverse,
                                                                   std::uint8_t* d, const std::uint8_t* c,
                                                                   const std::uint8_t* a, std::int32_t n) {
  const auto k = op.PrepareAvx2();
  const WeightsAvx2 weights(r);
  // Bytes 0..2 with their low three bits cleared are 8 times the cell's coordinates: blue
  // plus 32 green in one word and red in the other (byte pairs), then blue + 32 green +
  // 1024 red in the lane (word pairs): 8 times the cell.
  const __m256i coordinates = _mm256_set1_epi32(0x00f8f8f8);
  const __m256i bytePairs = _mm256_set1_epi32(1 | InversePalette::kGreenCellStride << 8 | 1 << 16);
  const __m256i wordPairs = _mm256_set1_epi32(1 | InversePalette::kRedCellStride << 16);
  // Byte 0 of every lane of each 128-bit half into its first four bytes.
  const __m256i firstBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8,
                                              12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  std::int32_t i = 0;
  for (; i + kVectorPixels <= n; i += kVectorPixels) {
    std::uint8_t* dp = d + i;
    const __m256i a32 = WeightsAvx2::Alpha(a + i);
    const __m256i on = weights.Touched(a32);
    if (_mm256_testz_si256(on, on)) continue;  // all eight untouched: no index changes
    const __m256i wOdd = weights.OddWeights(a32, on);
    const __m256i dv = PaletteLanesAvx2(palette, dp);
    const __m256i cv = op.ApplyAvx2(k, PaletteLanesAvx2(palette, c + i));
    const __m256i blended = BlendBytes256(dv, cv, WeightsAvx2::EvenWeights(wOdd), wOdd);
    const __m256i cell8 =
        _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_and_si256(blended, coordinates), bytePairs), wordPairs);
    const __m256i cell = _mm256_srli_epi32(cell8, InversePalette::kCellShift);
    alignas(16) std::uint16_t cells[kVectorPixels];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells),
                    _mm_packs_epi32(_mm256_castsi256_si128(cell), _mm256_extracti128_si256(cell, 1)));
    const __m256i onBytes = _mm256_shuffle_epi8(on, firstBytes);
    const __m128i touched =
        _mm_unpacklo_epi32(_mm256_castsi256_si128(onBytes), _mm256_extracti128_si256(onBytes, 1));
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dp));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dp),
                     _mm_blendv_epi8(old, IndicesOfCells(inverse, cells), touched));
  }
  return i;
}
#endif

// n indices of one row (one byte per pixel in every part): the vector bodies take a row's
// last pixels too, through eight on the stack.
template <class Op>
inline void RecolourBlendIndices([[maybe_unused]] LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* palette,
                                 const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                 const std::uint8_t* a, std::int32_t n) {
  const auto spans = [&](std::uint8_t* dv, const std::uint8_t* cv, const std::uint8_t* av, std::int32_t m) {
    for (std::int32_t x = 0; x < m; x += kSpanPixels) {
      const std::int32_t span = m - x < kSpanPixels ? m - x : kSpanPixels;
      if (AnyTouched(r, av + x, span))
        RecolourBlendIndicesSpan(isa, op, r, palette, inverse, dv + x, cv + x, av + x, span);
    }
  };
  if (isa == LaneIsa::kScalar) return spans(d, c, a, n);
  WithVectorTail<1>(d, c, a, n, [&](std::uint8_t* dv, const std::uint8_t* cv, const std::uint8_t* av,
                                    std::int32_t m) {
#if TESSERA_LANES_AVX2
    if (isa == LaneIsa::kAvx2) {
      RecolourBlendIndicesAvx2(op, r, palette, inverse, dv, cv, av, m);
      return;
    }
#endif
#if defined(__SSE2__)
    if (r.level != 255) {
      RecolourBlendIndicesSse2<true>(op, r, palette, inverse, dv, cv, av, m);
    } else {
      RecolourBlendIndicesSse2<false>(op, r, palette, inverse, dv, cv, av, m);
    }
#else
    spans(dv, cv, av, m);
#endif
  });
}

}  // namespace lanes
}  // namespace tessera
