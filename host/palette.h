// The palette of 8-bit views as the host builds it: 256 entries (the fixed palette unless
// given) and the inverse table, all in memory of the services' allocator.
#pragma once

#include <array>
#include <cstdint>

#include "interface/host-services.h"
#include "interface/inverse-palette.h"

namespace tessera::host {

using PaletteEntries = std::array<std::uint8_t, InversePalette::kMaxEntries * InversePalette::kEntrySize>;

// The fixed 256-colour palette.
PaletteEntries FixedPaletteEntries();

class HostPalette {
 public:
  HostPalette(HostServices* services, const PaletteEntries& entries);
  explicit HostPalette(HostServices* services);  // the fixed palette
  ~HostPalette();
  HostPalette(const HostPalette&) = delete;
  HostPalette& operator=(const HostPalette&) = delete;

  InversePalette* Get() { return &palette_; }
  bool Ready() const { return palette_.inverseTable != nullptr; }

 private:
  void Free();

  InversePalette palette_{};
};

}  // namespace tessera::host
