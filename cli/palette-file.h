// A palette file: 256 lines "R G B", each channel 0 to 255, for the palette of 8-bit views.
// Blank lines and lines starting with '#' are skipped; a line may end in CR LF.
#pragma once

#include <string>

#include "host/palette.h"

namespace tessera::cli {

// UsageError naming the file and line when it cannot be read or holds anything else.
host::PaletteEntries ReadPaletteFile(const std::string& path);

}  // namespace tessera::cli
