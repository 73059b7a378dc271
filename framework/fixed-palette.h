// The fixed 256-colour palette that stands in for the screen's system palette where there
// is no screen: the twenty static colours of a palettised display at both ends, a 6x6x6
// colour cube and a ramp of greys between them.
#pragma once

#include <cstdint>

namespace tessera {

constexpr int kFixedPaletteEntries = 256;
constexpr int kFixedPaletteEntryBytes = 4;  // red, green, blue, flags (0)

void FillFixedPalette(std::uint8_t entries[kFixedPaletteEntries * kFixedPaletteEntryBytes]);

}  // namespace tessera
