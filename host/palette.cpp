/*
 * Builds a palette whose entries, distances and inverse table live in memory from the host
 * services' allocator. The entries are copied in first, and the inverse table is then computed
 * from them. The same services free the three blocks, so they must outlive the palette.
 */
#include "host/palette.h"

#include <cstring>

#include "framework/fixed-palette.h"
#include "framework/inverse-map.h"

namespace tessera::host {
namespace {

// The count is in elements of T and is turned into bytes here; the block comes back without
// constructors being run.
template <class T>
T* Allocate(HostServices* services, std::size_t count) {
  return static_cast<T*>(services->allocator->ops->Alloc(services->allocator,
                                                         static_cast<std::uint32_t>(count * sizeof(T))));
}

}  // namespace

PaletteEntries FixedPaletteEntries() {
  PaletteEntries entries{};
  FillFixedPalette(entries.data());
  return entries;
}

HostPalette::HostPalette(HostServices* services) : HostPalette(services, FixedPaletteEntries()) {}

HostPalette::HostPalette(HostServices* services, const PaletteEntries& entries) {
  palette_.owner = services;
  palette_.count = InversePalette::kMaxEntries;
  palette_.entrySize = InversePalette::kEntrySize;
  palette_.redOffset = 0;
  palette_.greenOffset = 1;
  palette_.blueOffset = 2;
  palette_.flagsOffset = 3;
  palette_.entries = Allocate<std::uint8_t>(services, entries.size());
  palette_.distance = Allocate<std::uint32_t>(services, InversePalette::kCellCount);
  palette_.inverseTable = Allocate<std::uint8_t>(services, InversePalette::kCellCount);
  // One failed allocation gives up all three blocks, leaving the palette constructed but with null
  // pointers and no owner.
  if (palette_.entries == nullptr || palette_.distance == nullptr || palette_.inverseTable == nullptr) {
    Free();
    return;
  }
  std::memcpy(palette_.entries, entries.data(), entries.size());
  BuildInverseTable(palette_.entries, palette_.count, palette_.distance, palette_.inverseTable);
}

HostPalette::~HostPalette() { Free(); }

void HostPalette::Free() {
  // A null owner marks a palette already released, so the destructor does nothing after a failed
  // construction.
  if (palette_.owner == nullptr) return;
  HostAllocator* a = palette_.owner->allocator;
  a->ops->Free(a, palette_.entries);
  a->ops->Free(a, palette_.distance);
  a->ops->Free(a, palette_.inverseTable);
  palette_.entries = nullptr;
  palette_.distance = nullptr;
  palette_.inverseTable = nullptr;
  palette_.owner = nullptr;
}

}  // namespace tessera::host
