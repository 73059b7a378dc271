// Inverse colour map of the palette of 8-bit views: one palette index per 5-bit colour.
//
// The table has a cell for each (R, G, B) with every coordinate 0..31, stored at
// (R << 10) | (G << 5) | B; the cell's centre is the 8-bit colour (8R + 4, 8G + 4, 8B + 4).
// BuildInverseTable fills it by an incremental scan: entries in index order, each one
// growing outward from the cell of its own colour and claiming every cell it reaches whose
// stored squared distance is strictly greater than its own. The scan stops at the edge of
// each entry's improving region, so of equally near entries the lower index stays, and in
// rare cells the stored entry is not the nearest one. Callers that must match another
// table built by the same rules get it bit for bit.
//
// Cost: at most one pass over the cells per entry, no allocation.
#pragma once

#include <cstdint>

namespace tessera {

constexpr int kInverseCellCount = 32768;   // 5 bits per channel
constexpr int kInverseCellShift = 3;       // 8-bit channel to 5-bit cell coordinate
constexpr int kInverseRedStride = 1024;    // cells per red plane
constexpr int kInverseGreenStride = 32;    // cells per green row
constexpr int kInverseMaxEntries = 256;
constexpr int kInverseEntrySize = 4;       // red, green, blue, flags

// entries: `count` palette entries of kInverseEntrySize bytes each (red, green, blue,
// flags); the flags byte is not read. Counts above kInverseMaxEntries use the first
// kInverseMaxEntries entries.
// distance: kInverseCellCount scratch values; on return each holds the squared distance
// from its cell's centre to the entry stored in the cell.
// table: kInverseCellCount output indices at (R << 10) | (G << 5) | B.
// With no entries (count <= 0 or entries null) every cell holds 0 and every distance
// 0xFFFFFFFF; with distance or table null nothing is written.
void BuildInverseTable(const std::uint8_t* entries, int count,
                       std::uint32_t* distance, std::uint8_t* table);

// Cell index of an 8-bit colour: (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3).
constexpr int InverseCellOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (r >> kInverseCellShift) * kInverseRedStride +
         (g >> kInverseCellShift) * kInverseGreenStride + (b >> kInverseCellShift);
}

}  // namespace tessera
