// Decodes a PNG that CheckPng passed into an RGBA picture of 8 bits a channel: palettes and
// transparency keys become alpha, grey becomes RGB, 16-bit channels keep their high byte,
// images without alpha come out opaque; gamma and colour chunks are not applied.
//
// Natively Debian's libpng does it (CRC-checked, long fuzzed, with its own limits); the
// Win32 and browser builds have no libpng from Debian and use the stb reader, whose
// failures without a reason are given one here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/png-check.h"
#include "host/stage-views.h"

namespace tessera::cli {

// UsageError naming `name` when the image data cannot be decoded; std::bad_alloc when the
// decoder runs out of memory.
host::RgbaPicture DecodePng(const std::string& name, const std::vector<std::uint8_t>& bytes,
                            const PngHeader& header);

}  // namespace tessera::cli
