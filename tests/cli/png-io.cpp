/*
 * Compiles the stb PNG reader and writer, whose implementation macros may be defined in only one
 * source file of a program, and wraps them for the tests' RGBA pictures.
 */
#include "tests/cli/png-io.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "cli/stb-headers.h"

#include <cstring>

namespace tessera::testing {

bool WritePng(const std::string& path, const Png& png, int channels) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < png.rgba.size(); i += 4)
    bytes.insert(bytes.end(), png.rgba.begin() + i, png.rgba.begin() + i + channels);
  return stbi_write_png(path.c_str(), png.width, png.height, channels, bytes.data(), png.width * channels) != 0;
}

Png ReadPngFile(const std::string& path) {
  Png png;
  // The 4 makes stb deliver RGBA whatever the file holds, while png.channels receives the file's
  // own count.
  stbi_uc* pixels = stbi_load(path.c_str(), &png.width, &png.height, &png.channels, 4);
  if (pixels == nullptr) return {};
  png.rgba.assign(pixels, pixels + static_cast<std::size_t>(png.width) * png.height * 4);
  stbi_image_free(pixels);
  return png;
}

}  // namespace tessera::testing
