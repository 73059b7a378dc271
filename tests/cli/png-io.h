// PNG files for the tool's tests, through the stb headers: sprites and stages written for
// the tool to read, frames it wrote read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::testing {

struct Png {
  int width = 0;
  int height = 0;
  int channels = 0;              // as stored in the file
  std::vector<std::uint8_t> rgba;  // width * height * 4, rows top first

  const std::uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

// Writes 4 channels (RGBA) or 3 (RGB, alpha dropped); false when it cannot.
bool WritePng(const std::string& path, const Png& png, int channels);
// Empty (width 0) when the file cannot be read.
Png ReadPngFile(const std::string& path);

}  // namespace tessera::testing
