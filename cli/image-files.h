// PNG files: decoding into pictures and encoding pictures, in memory, so that a file is
// written in one piece or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/stage-views.h"

namespace tessera::cli {

using Bytes = std::vector<std::uint8_t>;

// The whole file; UsageError when it cannot be read.
Bytes ReadFileBytes(const std::string& path);

// An RGBA picture from a PNG file (RGB and grey PNGs come out opaque); UsageError when the
// file cannot be read, is no PNG or is larger than maxSide on a side.
host::RgbaPicture ReadPng(const std::string& path, std::int32_t maxSide);

// A PNG of the picture: RGB when every alpha is 255, else RGBA.
Bytes EncodePng(const host::RgbaPicture& picture);

}  // namespace tessera::cli
