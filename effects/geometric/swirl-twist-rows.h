// Several rows of a quadrant's twist at once: each row's column sum lives in its own float
// lane and all of them advance by their own step together, so the rows' chains of additions
// overlap instead of waiting on each other. Every lane performs exactly the single-precision
// additions of QuadrantTwist::NextColumn, and its index the truncation of Index: SSE2 or
// AVX2 change speed, never an index.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "effects/geometric/swirl-twist.h"

namespace tessera {

constexpr std::int32_t kTwistRows = 8;  // rows advanced together: one AVX2 register of floats

// The column sums of up to kTwistRows rows; unused lanes hold 0 and step by 0.
struct TwistRows {
  alignas(32) float twist[kTwistRows];
  alignas(32) float step[kTwistRows];
  std::int32_t rows;

  // Takes the rows from `twist`, starting at its current row, and leaves it on the row after.
  void Begin(QuadrantTwist& quadrant, std::int32_t rowCount, std::int32_t columnDistance, std::int32_t xs) {
    rows = rowCount;
    for (std::int32_t r = 0; r < kTwistRows; ++r) {
      twist[r] = 0.0f;
      step[r] = 0.0f;
      if (r >= rowCount) continue;
      quadrant.BeginRow(columnDistance, xs);
      twist[r] = quadrant.ColumnTwist();
      step[r] = quadrant.ColumnStep();
      quadrant.NextRow();
    }
  }
};

// Table indices of n columns (at most kSpanPixels) of every row: index[r][i] is row r's
// index at column i. The sums are left on the column after.
using TwistIndexTile = std::uint8_t[kTwistRows][kSpanPixels];

inline void TwistIndicesScalar(TwistRows& t, std::int32_t from, std::int32_t n, TwistIndexTile& index) {
  for (std::int32_t i = from; i < n; ++i)
    for (std::int32_t r = 0; r < kTwistRows; ++r) {
      index[r][i] = static_cast<std::uint8_t>(TableIndex(TruncToInt32(t.twist[r])));
      t.twist[r] = t.twist[r] + t.step[r];
    }
}

#if defined(__SSE2__)
// Eight columns of eight rows' indices (column c in the low 8 bytes of col[c]) into the
// eight rows' bytes i .. i + 7.
inline void StoreTransposed8x8(const __m128i (&col)[kTwistRows], TwistIndexTile& index, std::int32_t i) {
  const __m128i t0 = _mm_unpacklo_epi8(col[0], col[1]), t1 = _mm_unpacklo_epi8(col[2], col[3]);
  const __m128i t2 = _mm_unpacklo_epi8(col[4], col[5]), t3 = _mm_unpacklo_epi8(col[6], col[7]);
  const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
  const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
  const __m128i rows[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                           _mm_unpackhi_epi32(u1, u3)};
  for (int pair = 0; pair < 4; ++pair) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&index[2 * pair][i]), rows[pair]);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&index[2 * pair + 1][i]), _mm_unpackhi_epi64(rows[pair], rows[pair]));
  }
}

// cvttps gives 0x80000000 for a sum outside the 32-bit range or NaN, as TruncToInt32 does.
inline void TwistIndicesSse2(TwistRows& t, std::int32_t n, TwistIndexTile& index) {
  __m128 lo = _mm_load_ps(t.twist), hi = _mm_load_ps(t.twist + 4);
  const __m128 loStep = _mm_load_ps(t.step), hiStep = _mm_load_ps(t.step + 4);
  const __m128i low8 = _mm_set1_epi32(kAngleIndexMask);
  std::int32_t i = 0;
  for (; i + kTwistRows <= n; i += kTwistRows) {
    __m128i col[kTwistRows];
    for (int c = 0; c < kTwistRows; ++c) {
      const __m128i words = _mm_packs_epi32(_mm_and_si128(_mm_cvttps_epi32(lo), low8),
                                            _mm_and_si128(_mm_cvttps_epi32(hi), low8));
      col[c] = _mm_packus_epi16(words, words);
      lo = _mm_add_ps(lo, loStep);
      hi = _mm_add_ps(hi, hiStep);
    }
    StoreTransposed8x8(col, index, i);
  }
  _mm_store_ps(t.twist, lo);
  _mm_store_ps(t.twist + 4, hi);
  TwistIndicesScalar(t, i, n, index);
}
#endif

#if TESSERA_LANES_AVX2
TESSERA_AVX2_FUNCTION inline void TwistIndicesAvx2(TwistRows& t, std::int32_t n, TwistIndexTile& index) {
  __m256 sums = _mm256_load_ps(t.twist);
  const __m256 steps = _mm256_load_ps(t.step);
  const __m256i low8 = _mm256_set1_epi32(kAngleIndexMask);
  std::int32_t i = 0;
  for (; i + kTwistRows <= n; i += kTwistRows) {
    __m128i col[kTwistRows];
    for (int c = 0; c < kTwistRows; ++c) {
      const __m256i k = _mm256_and_si256(_mm256_cvttps_epi32(sums), low8);
      const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(k), _mm256_extracti128_si256(k, 1));
      col[c] = _mm_packus_epi16(words, words);
      sums = _mm256_add_ps(sums, steps);
    }
    StoreTransposed8x8(col, index, i);
  }
  _mm256_store_ps(t.twist, sums);
  TwistIndicesScalar(t, i, n, index);
}
#endif

inline void TwistIndices(LaneIsa isa, TwistRows& t, std::int32_t n, TwistIndexTile& index) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return TwistIndicesAvx2(t, n, index);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return TwistIndicesSse2(t, n, index);
#endif
  (void)isa;  // no vector body in this build
  TwistIndicesScalar(t, 0, n, index);
}

}  // namespace tessera
