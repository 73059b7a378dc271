// InversePalette: the palette of 8-bit views and its 32768-cell inverse table.
//
// The host builds it (entries from the system palette, the table from the entries) and
// hands it to every render; the effects only read it.
#pragma once

#include <cstdint>

namespace tessera {

struct HostServices;

struct InversePalette {
  static constexpr int kMaxEntries = 256;
  static constexpr int kEntrySize = 4;            // red, green, blue, flags
  static constexpr int kCellCount = 32768;        // 5 bits per channel
  static constexpr int kRedCellStride = 1024;
  static constexpr int kGreenCellStride = 32;
  static constexpr int kCellShift = 3;            // 8-bit channel to 5-bit cell coordinate

  HostServices* owner;          // whose allocator holds the blocks below
  std::uint8_t* entries;        // count entries of entrySize bytes
  std::int32_t count;
  std::int32_t entrySize;
  std::int32_t redOffset;       // 0
  std::int32_t greenOffset;     // 1
  std::int32_t blueOffset;      // 2
  std::int32_t flagsOffset;     // 3
  std::uint32_t* distance;      // kCellCount values, used while building
  std::uint8_t* inverseTable;   // kCellCount indices
};

#if defined(_WIN32) && defined(__i386__)
static_assert(sizeof(InversePalette) == 40, "ten 32-bit members");
#endif

}  // namespace tessera
