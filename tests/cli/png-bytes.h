// PNG files built chunk by chunk, for the tool's tests of broken and hostile files: each
// fixture is a few dozen bytes that show one fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::testing {

using Bytes = std::vector<std::uint8_t>;

// One chunk: length, type, data and the CRC of type and data.
Bytes Chunk(const std::string& type, const Bytes& data);
// IHDR's data: 8 bits a channel, no interlace.
Bytes HeaderData(std::uint32_t width, std::uint32_t height, int colourType = 6);
// The signature followed by the chunks.
Bytes PngOf(const std::vector<Bytes>& chunks);
// zlib-compressed image data of a width x height RGBA picture of one colour (filter 0).
Bytes RgbaImageData(std::uint32_t width, std::uint32_t height);

void WriteBytes(const std::string& path, const Bytes& bytes);

// Fixtures, each under 100 bytes unless said.
Bytes PngWithReservedDeflateBlock();  // a deflate block of type 3
Bytes PngWithEndlessChunk();          // an IDAT whose length reads 0xFFFFFFFF
Bytes PngWithoutEnd();                // a sound 1x1 image, no IEND
Bytes PngWithBadCrc();                // IDAT's CRC off by one
Bytes PngCutShort();                  // IDAT's data ends with the file
Bytes PngOfSize(std::uint32_t width, std::uint32_t height);  // a sound header, data for 1x1

}  // namespace tessera::testing
