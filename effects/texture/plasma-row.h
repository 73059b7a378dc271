// The layers' cells along one row of the region, gathered once per row instead of walked
// pixel by pixel: the map repeats every 320 columns, so entry j of a row holds what the
// layers show at every column x of the row with x mod 320 == j. The period is followed by
// its first kSpanPixels entries again, so that a span of up to kSpanPixels columns that
// starts at any column reads its entries without a wrap.
//
// The rows advance with PlasmaNextRow, as the pixel walk does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "compositing/lanes/lane.h"
#include "effects/texture/plasma-walk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessera {

constexpr std::int32_t kPlasmaRowEntries = kPlasmaMapWidth + kSpanPixels;

// The entry of column x (x >= 0) of the row.
inline std::int32_t PlasmaRowEntry(std::int32_t x) { return x % kPlasmaMapWidth; }

// The entries a region `width` columns wide reads.
inline std::int32_t PlasmaRowLength(std::int32_t width) {
  return width < kPlasmaRowEntries ? width : kPlasmaRowEntries;
}

// Calls take(j, cells, n) for every layer in turn with the n cells it shows at
// entries j .. j + n - 1 of the current row, covering entries 0 .. length - 1.
template <class Take>
void ForLayerRowCells(const PlasmaLayers& layers, const std::uint8_t* cells, std::int32_t length, Take&& take) {
  for (std::int32_t i = 0; i < layers.count; ++i) {
    const std::uint8_t* mapRow = cells + (layers.rowStartCell[i] - layers.rowStartColumn[i]);
    std::int32_t column = layers.rowStartColumn[i];
    for (std::int32_t j = 0; j < length;) {
      const std::int32_t left = kPlasmaMapWidth - column;
      const std::int32_t n = length - j < left ? length - j : left;
      take(j, mapRow + column, n);
      j += n;
      column = 0;
    }
  }
}

// The cells of a layer added into the row's sums, and or-ed into its any-flags: in vector
// code where the build has it, since the compiler leaves these loops plain at -O2 (it would
// have to test that the row and the map do not overlap), and they are most of a small frame.
inline void AddRowCells(std::uint16_t* s, const std::uint8_t* c, std::int32_t n) {
  std::int32_t k = 0;
#if defined(__SSE2__)
  constexpr std::int32_t kStep = 8;
  const __m128i zero = _mm_setzero_si128();
  for (; k + kStep <= n; k += kStep) {
    const __m128i cells = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + k)), zero);
    __m128i* sum = reinterpret_cast<__m128i*>(s + k);
    _mm_storeu_si128(sum, _mm_add_epi16(_mm_loadu_si128(sum), cells));
  }
#endif
  for (; k < n; ++k) s[k] = static_cast<std::uint16_t>(s[k] + c[k]);
}
inline void OrRowCells(std::uint8_t* s, const std::uint8_t* c, std::int32_t n) {
  std::int32_t k = 0;
#if defined(__SSE2__)
  constexpr std::int32_t kStep = 16;
  for (; k + kStep <= n; k += kStep) {
    __m128i* any = reinterpret_cast<__m128i*>(s + k);
    _mm_storeu_si128(any, _mm_or_si128(_mm_loadu_si128(any), _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k))));
  }
#endif
  for (; k < n; ++k) s[k] = static_cast<std::uint8_t>(s[k] | c[k]);
}

// The layers' cells added at every entry: the sum of at most kPlasmaRowSumLayers cells
// fits 16 bits.
constexpr std::int32_t kPlasmaRowSumLayers =
    std::numeric_limits<std::uint16_t>::max() / std::numeric_limits<std::uint8_t>::max();
inline void PlasmaRowSums(const PlasmaLayers& layers, const std::uint8_t* cells, std::int32_t length,
                          std::uint16_t* sums) {
  for (std::int32_t j = 0; j < length; ++j) sums[j] = 0;
  ForLayerRowCells(layers, cells, length,
                   [sums](std::int32_t j, const std::uint8_t* c, std::int32_t n) { AddRowCells(sums + j, c, n); });
}

// The rows of one frame, each gathered once: the layers step down the map together, so
// region rows y and y + 200 show the same cells. The table holds kPlasmaMapHeight rows of
// kPlasmaRowEntries.
constexpr std::int32_t kPlasmaRowTableBytes = kPlasmaMapHeight * kPlasmaRowEntries;

// The table's row for region row y.
inline std::uint8_t* PlasmaTableRow(std::uint8_t* table, std::int32_t y) {
  return table + static_cast<std::ptrdiff_t>(y % kPlasmaMapHeight) * kPlasmaRowEntries;
}

class PlasmaRowCache {
 public:
  PlasmaRowCache(PlasmaLayers& layers, std::uint8_t* table, std::int32_t width)
      : layers_(layers), table_(table), length_(PlasmaRowLength(width)) {}

  // The entries of region row y (0 first, then one more each call), written by
  // fill(entries, length) where this frame has not gathered them yet.
  template <class Fill>
  const std::uint8_t* Row(std::int32_t y, Fill&& fill) {
    std::uint8_t* row = PlasmaTableRow(table_, y);
    if (y < kPlasmaMapHeight) {
      if (y != 0) PlasmaNextRow(layers_);
      fill(row, length_);
    }
    return row;
  }

 private:
  PlasmaLayers& layers_;
  std::uint8_t* table_;
  std::int32_t length_;
};

// Every entry not 0 where any layer shows a set cell.
inline void PlasmaRowAny(const PlasmaLayers& layers, const std::uint8_t* cells, std::int32_t length,
                         std::uint8_t* any) {
  for (std::int32_t j = 0; j < length; ++j) any[j] = 0;
  ForLayerRowCells(layers, cells, length,
                   [any](std::int32_t j, const std::uint8_t* c, std::int32_t n) { OrRowCells(any + j, c, n); });
}

// Every row of a region `width` by `height` gathered into the table at once (the layers
// placed at its top-left pixel), for walks that read the rows without gathering them.
inline void GatherPlasmaAnyRows(PlasmaLayers& layers, const std::uint8_t* cells, std::uint8_t* table,
                                std::int32_t width, std::int32_t height) {
  PlasmaRowCache rows(layers, table, width);
  const auto gather = [&](std::uint8_t* any, std::int32_t length) { PlasmaRowAny(layers, cells, length, any); };
  for (std::int32_t y = 0; y < height && y < kPlasmaMapHeight; ++y) rows.Row(y, gather);
}

}  // namespace tessera
