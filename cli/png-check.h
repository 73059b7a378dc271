// A PNG file's structure checked before any decoder sees it: the signature, a well-formed
// header, every chunk inside the file with a matching CRC, image data and an end chunk, and
// the declared size within the side limit and the memory budget. The decoders then only
// meet files whose size is known and whose chunks are whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::cli {

struct PngHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
};

// The header from the file's first bytes (the signature and IHDR: 33): UsageError naming `name` when
// the signature or header is wrong, the picture is larger than maxSide on a side, or its
// copies in a run (kPictureCopies) would exceed memoryLimit.
PngHeader ReadPngHeader(const std::string& name, const std::vector<std::uint8_t>& bytes, std::int32_t maxSide,
                        std::uint64_t memoryLimit);

// Every chunk of the whole file inside it with a matching CRC, image data, a palette where
// one is needed, and an end chunk; UsageError naming the first fault otherwise.
void CheckPngChunks(const std::string& name, const std::vector<std::uint8_t>& bytes, const PngHeader& header);

// UsageError starting with `what` when a picture of this size, times the copies a run holds
// (kPictureCopies), would exceed memoryLimit.
void CheckPictureBudget(const std::string& what, std::uint64_t width, std::uint64_t height,
                        std::uint64_t memoryLimit);

// The largest PNG file a picture of this size can need: its rows stored without compression
// at 16 bits a channel, with room for the chunks around them.
std::uint64_t MaxPngFileBytes(std::int32_t width, std::int32_t height);

}  // namespace tessera::cli
