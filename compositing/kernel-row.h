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

// The small fields are bytes: most rows of a generated table draw nothing, and the tables are
// part of the module's size.
template <class Kernel>
struct KernelRow {
  std::int32_t key = -1;
  Kernel kernel = nullptr;            // none: the frame draws nothing
  std::uint8_t colourBytes = 0;       // bytes of a colour pixel the source policy reads
  std::uint8_t destinationBytes = 0;  // bytes of a destination pixel the destination policy touches
  bool needsPalette = false;
  bool interpolated = false;  // resampling rows: the kernel reads the right and lower neighbours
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

// "family<destination, source>" from the names of the family tag and the policies (kName),
// joined once per row at compile time.
constexpr std::size_t NameLength(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}
template <class FamilyTag, class Dst, class Src>
struct PolicyRowName {
  static constexpr const char* kParts[] = {FamilyTag::kName, "<", Dst::kName, ", ", Src::kName, ">"};
  static constexpr std::size_t Length() {
    std::size_t n = 0;
    for (const char* part : kParts) n += NameLength(part);
    return n;
  }
  static constexpr std::array<char, Length() + 1> Join() {
    std::array<char, Length() + 1> text{};
    std::size_t at = 0;
    for (const char* part : kParts)
      for (std::size_t i = 0; part[i] != '\0'; ++i) text[at++] = part[i];
    return text;
  }
  static constexpr std::array<char, Length() + 1> kText = Join();
};

// The row of a pair of policies.
template <class Kernel, class Dst, class Src>
constexpr KernelRow<Kernel> PolicyRow(std::int32_t key, Kernel kernel, const char* name) {
  return {key,
          kernel,
          static_cast<std::uint8_t>(Src::kPixelBytes),
          static_cast<std::uint8_t>(Dst::kPixelBytes),
          Src::kNeedsPalette || Dst::kNeedsPalette,
          false,
          name};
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
