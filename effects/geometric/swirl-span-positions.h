// Where the pixels of a span of one Swirl row sample: each destination offset (dx, dy) from
// the centre turned by its table index k,
//     SX = dx cos k - dy sin k,  SY = dx sin k + dy cos k,
// its sample column SX >> 8 and row SY >> 8, whether that lies in the source box, and the
// byte offsets of the sample from the alpha and colour centres. A sample outside the box is
// moved to the box's top-left pixel, so that every offset may be read without a test.
//
// The vector bodies multiply 16-bit pairs (pmaddwd): (dx, -dy) and (dy, dx) against
// (cos k, sin k), (column, row) against (bytes per pixel, row step). They hold only where
// every value fits 16 bits, which TwistRange proves once per quadrant; there the 32-bit
// sums are exact, so they equal the wrapping scalar arithmetic lane by lane.
#pragma once

#include <cstdint>

#include "compositing/bilinear.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "effects/geometric/angle-tables.h"
#include "interface/rect.h"
#include "interface/wrapping.h"

namespace tessera {

constexpr int kPairShift = 16;                // the high value of a 16-bit pair
constexpr std::uint32_t kPairLow = 0xffffu;  // the low value's bits

// Per table index: cos in the low 16 bits, sin in the high 16 (entries are -256..256).
struct TwistPairs {
  std::int32_t pair[kAngleSteps];
  explicit TwistPairs(const AngleTables& t) {
    for (std::int32_t k = 0; k < kAngleSteps; ++k)
      pair[k] = Wrap32((static_cast<std::uint32_t>(t.cos[k]) & kPairLow) | static_cast<std::uint32_t>(t.sin[k]) << kPairShift);
  }
};

// What a span's positions are measured against: the source box and the two views' steps.
struct TwistGeometry {
  const AngleTables* tables;
  const TwistPairs* pairs;
  Rect source;
  std::int32_t alphaRight, alphaDown;
  std::int32_t colourRight, colourDown;
  // False where the samples come from the packed lanes alone: nothing reads the alpha
  // offsets then, so they are left unwritten.
  bool alphaOffsets = true;
  // Set where the packed lanes end in a lane of coverage 0 (swirl-packed-source.h): a
  // sample outside the box reads it, at this colour offset, and the inside bytes are left
  // unwritten, since its coverage then says it all.
  bool outsideLane = false;
  std::int32_t outsideOffset = 0;
};

// Lies in the range where every 16-bit pair is exact: |v| <= 32767.
inline bool FitsPairs(std::int64_t v) { return v >= -INT16_MAX && v <= INT16_MAX; }

// The source box has a pixel, and the quadrant's offsets from the centre, the source box
// and the steps all fit 16 bits.
inline bool TwistRange(const TwistGeometry& g, std::int64_t dxFirst, std::int64_t dxLast, std::int64_t dyFirst,
                       std::int64_t dyLast) {
  const Rect& s = g.source;
  return s.left < s.right && s.top < s.bottom && FitsPairs(dxFirst) && FitsPairs(dxLast) && FitsPairs(dyFirst) && FitsPairs(dyLast) &&
         FitsPairs(s.left) && FitsPairs(static_cast<std::int64_t>(s.right) - 1) && FitsPairs(s.top) &&
         FitsPairs(static_cast<std::int64_t>(s.bottom) - 1) && FitsPairs(g.alphaRight) && FitsPairs(g.alphaDown) &&
         FitsPairs(g.colourRight) && FitsPairs(g.colourDown);
}

struct SpanPositions {
  alignas(32) std::int32_t alpha[kSpanPixels];   // byte offsets from the alpha centre
  alignas(32) std::int32_t colour[kSpanPixels];  // and from the colour centre
  alignas(32) std::uint16_t tx[kSpanPixels];     // SX & 255, SY & 255: the bilinear fractions
  alignas(32) std::uint16_t ty[kSpanPixels];
  alignas(32) std::uint8_t inside[kSpanPixels];  // 1: the sample lies inside the source box
};

// Pixels from .. n - 1, dx = dxFirst + i; the fractions only with kFractions.
template <bool kFractions>
void TwistPositionsScalar(const TwistGeometry& g, std::int32_t dxFirst, std::int32_t dy,
                                 const std::uint8_t* index, std::int32_t from, std::int32_t n, SpanPositions& p) {
  const Rect& s = g.source;
  for (std::int32_t i = from; i < n; ++i) {
    const std::int32_t k = index[i];
    const std::int32_t cosK = g.tables->cos[k], sinK = g.tables->sin[k];
    const std::int32_t dx = Add32(dxFirst, i);
    const std::int32_t sx = Sub32(Mul32(dx, cosK), Mul32(dy, sinK));
    const std::int32_t sy = Add32(Mul32(dx, sinK), Mul32(dy, cosK));
    const std::int32_t column = sx >> kTableShift, row = sy >> kTableShift;
    const bool in = column >= s.left && column < s.right && row >= s.top && row < s.bottom;
    const std::int32_t readColumn = in ? column : s.left, readRow = in ? row : s.top;
    if (g.alphaOffsets) p.alpha[i] = readRow * g.alphaDown + readColumn * g.alphaRight;
    if (g.outsideLane) {
      p.colour[i] = in ? readRow * g.colourDown + readColumn * g.colourRight : g.outsideOffset;
    } else {
      p.inside[i] = in ? 1 : 0;
      p.colour[i] = readRow * g.colourDown + readColumn * g.colourRight;
    }
    if constexpr (kFractions) {
      p.tx[i] = static_cast<std::uint16_t>(sx & kFractionMask);
      p.ty[i] = static_cast<std::uint16_t>(sy & kFractionMask);
    }
  }
}

#if defined(__SSE2__)
// The low 16 bits of a and the low 16 bits of b as one pair per lane.
inline std::int32_t PairOf(std::int32_t low, std::int32_t high) {
  return Wrap32((static_cast<std::uint32_t>(low) & kPairLow) | static_cast<std::uint32_t>(high) << kPairShift);
}

template <bool kFractions>
void TwistPositionsSse2(const TwistGeometry& g, std::int32_t dxFirst, std::int32_t dy,
                               const std::uint8_t* index, std::int32_t n, SpanPositions& p) {
  const Rect& s = g.source;
  const __m128i low16 = _mm_set1_epi32(kPairLow), low8 = _mm_set1_epi32(kFractionMask);
  const __m128i negDyHigh = _mm_set1_epi32(PairOf(0, Neg32(dy))), dyLow = _mm_set1_epi32(PairOf(dy, 0));
  const __m128i left = _mm_set1_epi32(s.left - 1), right = _mm_set1_epi32(s.right);
  const __m128i top = _mm_set1_epi32(s.top - 1), bottom = _mm_set1_epi32(s.bottom);
  const __m128i corner = _mm_set1_epi32(PairOf(s.left, s.top)), one = _mm_set1_epi8(1);
  const __m128i alphaSteps = _mm_set1_epi32(PairOf(g.alphaRight, g.alphaDown));
  const __m128i colourSteps = _mm_set1_epi32(PairOf(g.colourRight, g.colourDown));
  const __m128i outside = _mm_set1_epi32(g.outsideOffset);
  const std::int32_t* pairs = g.pairs->pair;
  __m128i dx = _mm_add_epi32(_mm_set1_epi32(dxFirst), _mm_setr_epi32(0, 1, 2, 3));
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i cs = _mm_setr_epi32(pairs[index[i]], pairs[index[i + 1]], pairs[index[i + 2]], pairs[index[i + 3]]);
    const __m128i sx = _mm_madd_epi16(_mm_or_si128(_mm_and_si128(dx, low16), negDyHigh), cs);
    const __m128i sy = _mm_madd_epi16(_mm_or_si128(dyLow, _mm_slli_epi32(dx, kPairShift)), cs);
    const __m128i column = _mm_srai_epi32(sx, kTableShift), row = _mm_srai_epi32(sy, kTableShift);
    const __m128i in = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(column, left), _mm_cmplt_epi32(column, right)),
                                     _mm_and_si128(_mm_cmpgt_epi32(row, top), _mm_cmplt_epi32(row, bottom)));
    const __m128i pair = _mm_or_si128(_mm_and_si128(column, low16), _mm_slli_epi32(row, kPairShift));
    const __m128i place = _mm_or_si128(_mm_and_si128(in, pair), _mm_andnot_si128(in, corner));
    if (g.alphaOffsets) _mm_store_si128(reinterpret_cast<__m128i*>(p.alpha + i), _mm_madd_epi16(place, alphaSteps));
    const __m128i colourAt = _mm_madd_epi16(place, colourSteps);
    _mm_store_si128(reinterpret_cast<__m128i*>(p.colour + i),
                    g.outsideLane ? _mm_or_si128(_mm_and_si128(in, colourAt), _mm_andnot_si128(in, outside)) : colourAt);
    if constexpr (kFractions) {
      const __m128i tx = _mm_and_si128(sx, low8), ty = _mm_and_si128(sy, low8);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p.tx + i), _mm_packs_epi32(tx, tx));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p.ty + i), _mm_packs_epi32(ty, ty));
    }
    if (!g.outsideLane) {
      const __m128i words = _mm_packs_epi32(in, in);
      StoreLane(p.inside + i, static_cast<Lane>(_mm_cvtsi128_si32(_mm_and_si128(_mm_packs_epi16(words, words), one))));
    }
    dx = _mm_add_epi32(dx, _mm_set1_epi32(4));
  }
  TwistPositionsScalar<kFractions>(g, dxFirst, dy, index, i, n, p);
}
#endif

#if TESSERA_LANES_AVX2
template <bool kFractions>
TESSERA_AVX2_FUNCTION void TwistPositionsAvx2(const TwistGeometry& g, std::int32_t dxFirst, std::int32_t dy,
                                                     const std::uint8_t* index, std::int32_t n, SpanPositions& p) {
  const Rect& s = g.source;
  const __m256i low16 = _mm256_set1_epi32(kPairLow), low8 = _mm256_set1_epi32(kFractionMask);
  const __m256i negDyHigh = _mm256_set1_epi32(PairOf(0, Neg32(dy))), dyLow = _mm256_set1_epi32(PairOf(dy, 0));
  const __m256i left = _mm256_set1_epi32(s.left - 1), right = _mm256_set1_epi32(s.right);
  const __m256i top = _mm256_set1_epi32(s.top - 1), bottom = _mm256_set1_epi32(s.bottom);
  const __m256i corner = _mm256_set1_epi32(PairOf(s.left, s.top));
  const __m128i one = _mm_set1_epi8(1);
  const __m256i alphaSteps = _mm256_set1_epi32(PairOf(g.alphaRight, g.alphaDown));
  const __m256i colourSteps = _mm256_set1_epi32(PairOf(g.colourRight, g.colourDown));
  const __m256i outside = _mm256_set1_epi32(g.outsideOffset);
  __m256i dx = _mm256_add_epi32(_mm256_set1_epi32(dxFirst), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // Eight loads, not a gather: measured on Zen 3, the gather of eight table entries made
    // the whole plain swirl a fifth slower (1024 square: 3.0 against 3.7 ns a pixel).
    const std::int32_t* pairs = g.pairs->pair;
    const __m256i cs =
        _mm256_setr_epi32(pairs[index[i]], pairs[index[i + 1]], pairs[index[i + 2]], pairs[index[i + 3]],
                          pairs[index[i + 4]], pairs[index[i + 5]], pairs[index[i + 6]], pairs[index[i + 7]]);
    const __m256i sx = _mm256_madd_epi16(_mm256_or_si256(_mm256_and_si256(dx, low16), negDyHigh), cs);
    const __m256i sy = _mm256_madd_epi16(_mm256_or_si256(dyLow, _mm256_slli_epi32(dx, kPairShift)), cs);
    const __m256i column = _mm256_srai_epi32(sx, kTableShift), row = _mm256_srai_epi32(sy, kTableShift);
    const __m256i in =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(column, left), _mm256_cmpgt_epi32(right, column)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(row, top), _mm256_cmpgt_epi32(bottom, row)));
    const __m256i place =
        _mm256_blendv_epi8(corner, _mm256_or_si256(_mm256_and_si256(column, low16), _mm256_slli_epi32(row, kPairShift)), in);
    if (g.alphaOffsets) _mm256_store_si256(reinterpret_cast<__m256i*>(p.alpha + i), _mm256_madd_epi16(place, alphaSteps));
    const __m256i colourAt = _mm256_madd_epi16(place, colourSteps);
    _mm256_store_si256(reinterpret_cast<__m256i*>(p.colour + i),
                       g.outsideLane ? _mm256_blendv_epi8(outside, colourAt, in) : colourAt);
    if constexpr (kFractions) {
      const __m256i tx = _mm256_and_si256(sx, low8), ty = _mm256_and_si256(sy, low8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p.tx + i),
                       _mm_packs_epi32(_mm256_castsi256_si128(tx), _mm256_extracti128_si256(tx, 1)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p.ty + i),
                       _mm_packs_epi32(_mm256_castsi256_si128(ty), _mm256_extracti128_si256(ty, 1)));
    }
    if (!g.outsideLane) {
      const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(in), _mm256_extracti128_si256(in, 1));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p.inside + i), _mm_and_si128(_mm_packs_epi16(words, words), one));
    }
    dx = _mm256_add_epi32(dx, _mm256_set1_epi32(8));
  }
  // The compiler of the 32-bit build (GCC 12) leaves out its own vzeroupper on this way out;
  // without it every SSE instruction after the return waits on the registers' stale upper
  // halves, which made the rest of the span's work several times slower there.
  _mm256_zeroupper();
  TwistPositionsScalar<kFractions>(g, dxFirst, dy, index, i, n, p);
}
#endif

// Fills p for pixels 0 .. n - 1 of a row whose offsets lie in the range TwistRange proved;
// the bilinear fractions only with kFractions.
template <bool kFractions>
void TwistPositions(LaneIsa isa, const TwistGeometry& g, std::int32_t dxFirst, std::int32_t dy,
                           const std::uint8_t* index, std::int32_t n, SpanPositions& p) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return TwistPositionsAvx2<kFractions>(g, dxFirst, dy, index, n, p);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return TwistPositionsSse2<kFractions>(g, dxFirst, dy, index, n, p);
#endif
  (void)isa;  // no vector body in this build
  TwistPositionsScalar<kFractions>(g, dxFirst, dy, index, 0, n, p);
}

}  // namespace tessera
