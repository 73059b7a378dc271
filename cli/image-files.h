// PNG files: decoding into pictures and encoding pictures, in memory, so that a file is
// written in one piece or not at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/read-limits.h"
#include "host/stage-views.h"

namespace tessera::cli {

using Bytes = std::vector<std::uint8_t>;

// What a file's first bytes say about its largest sound size (it may throw UsageError).
using Narrow = std::function<std::uint64_t(const Bytes& readSoFar)>;

// The whole file; UsageError when it cannot be read (a folder, say) or holds more than
// maxBytes (or than `narrow` answers once a piece is read), which is found without reading
// much past them.
Bytes ReadFileBytes(const std::string& path, std::uint64_t maxBytes, const Narrow& narrow = nullptr);

// An RGBA picture from a PNG file (RGB and grey PNGs come out opaque); UsageError when the
// file cannot be read, is no sound PNG, is larger than maxSide on a side or needs more than
// memoryLimit for a run (see CheckPng).
host::RgbaPicture ReadPng(const std::string& path, std::int32_t maxSide,
                          std::uint64_t memoryLimit = kDefaultMemoryLimit);

// A PNG of the picture: RGB when every alpha is 255, else RGBA.
Bytes EncodePng(const host::RgbaPicture& picture);

}  // namespace tessera::cli
