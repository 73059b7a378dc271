// Reading and writing 8-bit palette pixels: an index's colour, and a colour's index.
#pragma once

#include <cstdint>

#include "interface/inverse-palette.h"

namespace tessera {

// Three colour channels in a kernel's precision (8-bit, or 5-bit at depth 16).
struct Rgb {
  std::int32_t r, g, b;
};

// Entries are read at the fixed channel offsets 0, 1, 2 of a 4-byte entry.
inline Rgb PaletteColour(const InversePalette& palette, std::uint8_t index) {
  const std::uint8_t* entry = palette.entries + index * InversePalette::kEntrySize;
  return {entry[0], entry[1], entry[2]};
}

// The inverse table's cell of an 8-bit colour (unsigned shifts of the low byte).
inline std::uint8_t NearestIndex(const InversePalette& palette, std::uint32_t r, std::uint32_t g,
                                 std::uint32_t b) {
  const std::uint32_t cell = ((r & 0xffu) >> InversePalette::kCellShift) * InversePalette::kRedCellStride +
                             ((g & 0xffu) >> InversePalette::kCellShift) * InversePalette::kGreenCellStride +
                             ((b & 0xffu) >> InversePalette::kCellShift);
  return palette.inverseTable[cell];
}

// A palette is usable by the kernels when it has its entries and its table.
inline bool PaletteReady(const InversePalette* palette) {
  return palette != nullptr && palette->entries != nullptr && palette->inverseTable != nullptr;
}

}  // namespace tessera
