// The alpha run list the host hands to renders: per row, segments of (transparent,
// translucent, opaque) counts along the row, a segment of three zeros ending the row.
#pragma once

#include <cstdint>
#include <vector>

#include "host/image.h"

namespace tessera::host {

// Alpha 0 is transparent, 255 opaque, everything between translucent (byte 0 of each pixel).
std::vector<std::uint16_t> BuildRunList(const Image& alpha);

}  // namespace tessera::host
