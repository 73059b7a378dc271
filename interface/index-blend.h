// Palette indices recoloured and blended in one pass: the colour and destination indices
// become their palette lanes, the op recolours and the alpha blends them (lanes.h), and
// the inverse table gives each touched pixel its index back; untouched pixels keep theirs.
// The bytes are those of the index policies (DestPal8, SourcePal8) pixel by pixel.
#pragma once

#include <cstdint>

#include "interface/inverse-palette.h"
#include "interface/lanes.h"

namespace tessera {
namespace lanes {

// The inverse table's cell of a lane: the top five bits of red, green and blue.
constexpr int kRedToCell = 9, kGreenToCell = 6, kBlueToCell = 3;
constexpr Lane kRedCellBits = 0x7c00u, kGreenCellBits = 0x3e0u, kBlueCellBits = 0x1fu;
inline std::uint32_t CellOfLane(Lane l) {
  return (l >> kRedToCell & kRedCellBits) | (l >> kGreenToCell & kGreenCellBits) | (l >> kBlueToCell & kBlueCellBits);
}

// The cells of n lanes; every cell is below 32768.
inline void CellsOf(const std::uint8_t* lanes, std::uint16_t* cells, std::int32_t n) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  const __m128i red = _mm_set1_epi32(kRedCellBits), green = _mm_set1_epi32(kGreenCellBits);
  const __m128i blue = _mm_set1_epi32(kBlueCellBits);
  for (; i + 8 <= n; i += 8) {
    __m128i halves[2];
    for (int half = 0; half < 2; ++half) {
      const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + kLaneBytes * (i + 4 * half)));
      halves[half] = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(l, kRedToCell), red),
                                               _mm_and_si128(_mm_srli_epi32(l, kGreenToCell), green)),
                                  _mm_and_si128(_mm_srli_epi32(l, kBlueToCell), blue));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + i), _mm_packs_epi32(halves[0], halves[1]));
  }
#endif
  for (; i < n; ++i) cells[i] = static_cast<std::uint16_t>(CellOfLane(LoadLane(lanes + kLaneBytes * i)));
}

// Up to kSpanPixels pixels through lanes on the stack.
template <class Op>
inline void RecolourBlendIndicesSpan(LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* palette,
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

#if TESSERA_LANES_AVX2
// Spans of eight pixels a step: the palette lanes read into the stack first (faster here
// than gathering them), then recoloured, blended and turned into cells in registers; the
// inverse table is gathered a 4-byte word at a time at the cell rounded down to 4 (so no
// read leaves the table) and the cell's byte shifted out. Answers how many pixels it
// drew, a multiple of eight.
template <class Op>
TESSERA_AVX2_FUNCTION inline std::int32_t RecolourBlendIndicesAvx2(const Op& op, const AlphaRule& r,
                                                                   const Lane* palette, const std::uint8_t* inverse,
                                                                   std::uint8_t* d, const std::uint8_t* c,
                                                                   const std::uint8_t* a, std::int32_t n) {
  const auto k = op.PrepareAvx2();
  const WeightsAvx2 weights(r);
  // Bytes 0..2 with their low three bits cleared are 8 times the cell's coordinates: blue
  // plus 32 green in one word and red in the other (byte pairs), then blue + 32 green +
  // 1024 red in the lane (word pairs): 8 times the cell, whose word is at cell8 >> 5 and
  // whose byte in it at bit cell8 & 24.
  const __m256i coordinates = _mm256_set1_epi32(0x00f8f8f8);
  const __m256i bytePairs = _mm256_set1_epi32(1 | InversePalette::kGreenCellStride << 8 | 1 << 16);
  const __m256i wordPairs = _mm256_set1_epi32(1 | InversePalette::kRedCellStride << 16);
  constexpr int kCell8ToWord = 5;
  const __m256i byteOfWord = _mm256_set1_epi32(0x18);
  const __m256i indexByte = _mm256_set1_epi32(0xff);
  // Byte 0 of every lane of each 128-bit half into its first four bytes.
  const __m256i firstBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8,
                                              12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const int* words = reinterpret_cast<const int*>(inverse);
  alignas(32) Lane colour[kSpanPixels];
  alignas(32) Lane under[kSpanPixels];
  std::int32_t x = 0;
  for (; x + 8 <= n; x += kSpanPixels) {
    const std::int32_t span = (n - x < kSpanPixels ? n - x : kSpanPixels) & ~7;
    for (std::int32_t i = 0; i < span; ++i) {
      colour[i] = palette[c[x + i]];
      under[i] = palette[d[x + i]];
    }
    for (std::int32_t i = 0; i < span; i += 8) {
      std::uint8_t* dp = d + x + i;
      const __m256i a32 = WeightsAvx2::Alpha(a + x + i);
      const __m256i on = weights.Touched(a32);
      if (_mm256_testz_si256(on, on)) continue;  // all eight untouched: no index changes
      const __m256i wOdd = weights.OddWeights(a32, on);
      const __m256i dv = _mm256_load_si256(reinterpret_cast<const __m256i*>(under + i));
      const __m256i cv = op.ApplyAvx2(k, _mm256_load_si256(reinterpret_cast<const __m256i*>(colour + i)));
      const __m256i blended = BlendBytes256(dv, cv, WeightsAvx2::EvenWeights(wOdd), wOdd);
      const __m256i cell8 =
          _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_and_si256(blended, coordinates), bytePairs), wordPairs);
      const __m256i word = _mm256_i32gather_epi32(words, _mm256_srli_epi32(cell8, kCell8ToWord), 4);
      const __m256i index = _mm256_and_si256(_mm256_srlv_epi32(word, _mm256_and_si256(cell8, byteOfWord)), indexByte);
      const __m256i old = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dp)));
      const __m256i kept = _mm256_shuffle_epi8(_mm256_blendv_epi8(old, index, on), firstBytes);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(dp),
                       _mm_unpacklo_epi32(_mm256_castsi256_si128(kept), _mm256_extracti128_si256(kept, 1)));
    }
    if (span < kSpanPixels) return x + span;
  }
  return x;
}
#endif

// n indices of one row (one byte per pixel in every part).
template <class Op>
inline void RecolourBlendIndices(LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* palette,
                                 const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                 const std::uint8_t* a, std::int32_t n) {
  std::int32_t x = 0;
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) x = RecolourBlendIndicesAvx2(op, r, palette, inverse, d, c, a, n);
#endif
  for (; x < n; x += kSpanPixels) {
    const std::int32_t span = n - x < kSpanPixels ? n - x : kSpanPixels;
    if (AnyTouched(r, a + x, span))
      RecolourBlendIndicesSpan(isa, op, r, palette, inverse, d + x, c + x, a + x, span);
  }
}

}  // namespace lanes
}  // namespace tessera
