// The row type of every kernel table: a key of the effect group's format facts, the kernel
// (none: the row draws nothing), what the row's policies need of the views, and the row's
// name, "family<destination, source>" as the policies name themselves.
//
// A table is built from the group's format list (KernelTable: one row per key, the key being
// the row's index, so every reachable key has a row by construction and a lookup is one
// index), or listed by hand for sparse keys (Line Skip's and Mosaic's); either way it is a
// constexpr array matched once per frame, never inside a pixel loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "interface/inverse-palette.h"
#include "interface/palette-lookup.h"

namespace tessera {

template <class Kernel>
struct KernelRow {
  std::int32_t key = -1;
  Kernel kernel = nullptr;            // none: the frame draws nothing
  std::int32_t colourBytes = 0;       // bytes of a colour pixel the source policy reads
  std::int32_t destinationBytes = 0;  // bytes of a destination pixel the destination policy touches
  bool needsPalette = false;
  const char* name = "none";

  // Whether views of these pixel sizes, with this palette, can be drawn by the row: a view
  // narrower than its policy's pixel would be read or written past its pixels.
  bool Fits(std::int32_t colourBytesPerPixel, std::int32_t destinationBytesPerPixel,
            const InversePalette* palette) const {
    if (kernel == nullptr) return false;
    if (colourBytesPerPixel < colourBytes || destinationBytesPerPixel < destinationBytes) return false;
    return !needsPalette || PaletteReady(palette);
  }
};

// The row of a pair of policies, named by their kName.
template <class Kernel, class Dst, class Src>
constexpr KernelRow<Kernel> PolicyRow(std::int32_t key, Kernel kernel, const char* name) {
  return {key, kernel, Src::kPixelBytes, Dst::kPixelBytes, Src::kNeedsPalette || Dst::kNeedsPalette, name};
}
template <class Kernel>
constexpr KernelRow<Kernel> NothingRow(std::int32_t key) {
  KernelRow<Kernel> row;
  row.key = key;
  return row;
}

// A table of Keys rows, row k made by Maker::template Row<k>(): one row for each key the
// format list spans, drawing or not.
template <class Maker, std::size_t... kKeys>
constexpr auto KernelTableOf(std::index_sequence<kKeys...>) {
  return std::array<decltype(Maker::template Row<0>()), sizeof...(kKeys)>{
      Maker::template Row<static_cast<std::int32_t>(kKeys)>()...};
}
template <class Maker, std::size_t kKeys>
constexpr auto KernelTable() {
  return KernelTableOf<Maker>(std::make_index_sequence<kKeys>{});
}

// Whether row k of the table holds key k: what makes the lookup by index right.
template <class Table>
constexpr bool KeysInOrder(const Table& table) {
  for (std::size_t k = 0; k < table.size(); ++k)
    if (table[k].key != static_cast<std::int32_t>(k)) return false;
  return true;
}

}  // namespace tessera
