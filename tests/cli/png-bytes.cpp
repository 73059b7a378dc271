#include "tests/cli/png-bytes.h"

#include <zlib.h>

#include <fstream>

namespace tessera::testing {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kRgbaBytes = 4;
constexpr std::uint8_t kFinalReservedBlock = 0x07;  // BFINAL 1, BTYPE 11
constexpr std::uint8_t kZlibHeader[] = {0x78, 0x01};

void AppendBig(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

Bytes Raw(std::uint32_t length, const std::string& type, const Bytes& data) {
  Bytes out;
  AppendBig(out, length);
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace

Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out = Raw(static_cast<std::uint32_t>(data.size()), type, data);
  const uLong crc = crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4));
  AppendBig(out, static_cast<std::uint32_t>(crc));
  return out;
}

Bytes HeaderData(std::uint32_t width, std::uint32_t height, int colourType) {
  Bytes data;
  AppendBig(data, width);
  AppendBig(data, height);
  data.insert(data.end(), {kBitDepth, static_cast<std::uint8_t>(colourType), 0, 0, 0});
  return data;
}

Bytes PngOf(const std::vector<Bytes>& chunks) {
  Bytes out(std::begin(kSignature), std::end(kSignature));
  for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
  return out;
}

Bytes RgbaImageData(std::uint32_t width, std::uint32_t height) {
  Bytes raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (std::uint32_t x = 0; x < width * kRgbaBytes; ++x) raw.push_back(0x80);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  return packed;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

Bytes PngWithReservedDeflateBlock() {
  Bytes data(std::begin(kZlibHeader), std::end(kZlibHeader));
  data.insert(data.end(), {kFinalReservedBlock, 0, 0, 0, 0});
  return PngOf({Chunk("IHDR", HeaderData(1, 1)), Chunk("IDAT", data), Chunk("IEND", {})});
}

Bytes PngWithEndlessChunk() {
  Bytes idat = Raw(0xffffffffu, "IDAT", RgbaImageData(1, 1));
  return PngOf({Chunk("IHDR", HeaderData(1, 1)), idat});
}

Bytes PngWithoutEnd() { return PngOf({Chunk("IHDR", HeaderData(1, 1)), Chunk("IDAT", RgbaImageData(1, 1))}); }

Bytes PngWithBadCrc() {
  Bytes idat = Chunk("IDAT", RgbaImageData(1, 1));
  ++idat.back();
  return PngOf({Chunk("IHDR", HeaderData(1, 1)), idat, Chunk("IEND", {})});
}

Bytes PngCutShort() {
  Bytes png = PngOf({Chunk("IHDR", HeaderData(1, 1)), Chunk("IDAT", RgbaImageData(1, 1))});
  png.resize(png.size() - 6);  // into the image data
  return png;
}

Bytes PngOfSize(std::uint32_t width, std::uint32_t height) {
  return PngOf({Chunk("IHDR", HeaderData(width, height)), Chunk("IDAT", RgbaImageData(1, 1)), Chunk("IEND", {})});
}

}  // namespace tessera::testing
