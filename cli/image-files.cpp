#include "cli/image-files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/byte-sizes.h"
#include "cli/png-check.h"
#include "cli/png-decoder.h"
#include "cli/stb-headers.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

constexpr int kRgbChannels = 3;
constexpr int kAlphaByte = 3;
constexpr std::size_t kReadPieceBytes = 64 * 1024;

// stb hands over the output in pieces; context is the Bytes vector that EncodePng passed in.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Stops at the first alpha that is not 255. A picture without pixels counts as opaque.
bool Opaque(const host::RgbaPicture& picture) {
  for (std::size_t i = kAlphaByte; i < picture.rgba.size(); i += host::kRgbaBytes)
    if (picture.rgba[i] != host::kOpaqueByte) return false;
  return true;
}

}  // namespace

Bytes ReadFileBytes(const std::string& path, std::uint64_t maxBytes, const Narrow& narrow) {
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) throw UsageError("cannot read " + path + ": it is a folder");
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (file == nullptr) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
  // Read in pieces up to one byte past the cap, so that an endless file (a device, a pipe)
  // is refused as soon as it has given more than its kind can need.
  Bytes bytes;
  std::uint8_t piece[kReadPieceBytes];
  while (true) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, file.get());
    if (got > 0) {
      if (bytes.size() + got > maxBytes)
        throw UsageError("cannot read " + path + ": it is larger than " + DescribeBytes(maxBytes) +
                         ", more than it can need");
      bytes.insert(bytes.end(), piece, piece + got);
      if (narrow) maxBytes = std::min(maxBytes, narrow(bytes));
    }
    if (got < sizeof piece) break;
  }
  if (std::ferror(file.get()) != 0) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
  return bytes;
}

host::RgbaPicture ReadPng(const std::string& path, std::int32_t maxSide, std::uint64_t memoryLimit) {
  // The header, once read, tells how many bytes the file can need; a file that has not
  // shown a header within its first piece is no PNG.
  std::optional<PngHeader> header;
  const Bytes bytes = ReadFileBytes(path, std::min(MaxPngFileBytes(maxSide, maxSide), memoryLimit),
                                    [&](const Bytes& head) -> std::uint64_t {
                                      if (!header) header = ReadPngHeader(path, head, maxSide, memoryLimit);
                                      return MaxPngFileBytes(header->width, header->height);
                                    });
  if (!header) header = ReadPngHeader(path, bytes, maxSide, memoryLimit);
  CheckPngChunks(path, bytes, *header);
  return DecodePng(path, bytes, *header);
}

Bytes EncodePng(const host::RgbaPicture& picture) {
  Bytes out;
  // Dropping alpha saves a quarter of the raw data: 10x10 opaque pixels go in as 300 bytes instead
  // of 400. One pixel that is not opaque keeps all four channels.
  if (Opaque(picture)) {
    Bytes rgb;
    rgb.reserve(picture.rgba.size() / host::kRgbaBytes * kRgbChannels);
    for (std::size_t i = 0; i < picture.rgba.size(); i += host::kRgbaBytes)
      rgb.insert(rgb.end(), picture.rgba.begin() + i, picture.rgba.begin() + i + kRgbChannels);
    stbi_write_png_to_func(&AppendBytes, &out, picture.width, picture.height, kRgbChannels, rgb.data(),
                           picture.width * kRgbChannels);
  } else {
    stbi_write_png_to_func(&AppendBytes, &out, picture.width, picture.height, host::kRgbaBytes,
                           picture.rgba.data(), picture.width * host::kRgbaBytes);
  }
  return out;
}

}  // namespace tessera::cli
