/*
 * Moves pictures between PNG data and RGBA memory through the stb functions, and reads whole
 * files. ReadPng checks the size before it decodes; EncodePng picks the channel count from the
 * alpha values and collects stb's output through AppendBytes.
 */
#include "cli/image-files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "cli/stb-headers.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

constexpr int kRgbChannels = 3;
constexpr int kAlphaByte = 3;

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

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw UsageError("cannot read " + path + ": " + std::strerror(errno));
  // The extra parentheses keep this from being parsed as a function declaration.
  Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw UsageError("cannot read " + path);
  return bytes;
}

host::RgbaPicture ReadPng(const std::string& path, std::int32_t maxSide) {
  const Bytes bytes = ReadFileBytes(path);
  int width = 0, height = 0, channels = 0;
  // stb takes the length as an int, so a larger file is turned away before the cast. Only the
  // header is read here, which lets the size limit apply before memory for the pixels is taken.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
      !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels))
    throw UsageError(path + " is not a PNG image");
  if (width > maxSide || height > maxSide)
    throw UsageError(path + " is " + std::to_string(width) + "x" + std::to_string(height) +
                     ", larger than " + std::to_string(maxSide) + " pixels on a side");
  // Asks for four channels whatever the file holds, so the buffer has exactly the size of
  // picture.rgba that memcpy copies.
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                          &channels, host::kRgbaBytes);
  if (pixels == nullptr) throw UsageError(path + ": " + stbi_failure_reason());
  host::RgbaPicture picture(width, height);
  std::memcpy(picture.rgba.data(), pixels, picture.rgba.size());
  // The buffer belongs to stb and has to be released with its own function once copied.
  stbi_image_free(pixels);
  return picture;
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
