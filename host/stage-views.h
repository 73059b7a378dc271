// Pictures as image files hold them (RGBA bytes, rows top first) brought into views of every
// depth the effects draw, and the views read back into pictures.
//
//   RgbaPicture sprite = ...;                                // decoded by the front end
//   auto colour = MakeColourImage(sprite, ViewFormat(16, false), palette);
//   auto alpha = MakeAlphaImage(sprite);
//   RgbaPicture shown = ReadColours(stage, palette);         // after a render
//
// Into a view, per channel c of the picture:
//   3 or 4 bytes at depth 24/32    bytes B, G, R = c (byte 3 stays 0)
//   3 or 4 bytes at depth 16       bytes B, G, R = c >> 3
//   3 or 4 bytes at depth 8        bytes B, G, R = c
//   2 bytes (5-5-5)                c >> 3 into bits 10-14, 5-9, 0-4
//   1 byte (palette index)         NearestIndex of the colour
// Out of a view the inverse: 5-bit channels v come back as v << 3, an index as its palette
// colour. An alpha view holds the picture's alpha, one byte per pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/image.h"
#include "interface/inverse-palette.h"

namespace tessera::host {

constexpr int kRgbaBytes = 4;
constexpr std::uint8_t kOpaqueByte = 255;

struct RgbaPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes: red, green, blue, alpha

  RgbaPicture() = default;
  RgbaPicture(std::int32_t w, std::int32_t h)
      : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * kRgbaBytes, 0) {}

  std::uint8_t* At(std::int32_t x, std::int32_t y) {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * kRgbaBytes;
  }
  const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
    return const_cast<RgbaPicture*>(this)->At(x, y);
  }
};

// The format of a view at `depth`: 3 bytes per pixel when wide, else depth / 8 bytes.
ImageFormat ViewFormat(std::int32_t depth, bool wide);

// A view of `format` holding the picture's colours.
std::unique_ptr<Image> MakeColourImage(const RgbaPicture& picture, ImageFormat format,
                                       const InversePalette& palette);
// One byte per pixel of the picture's alpha.
std::unique_ptr<Image> MakeAlphaImage(const RgbaPicture& picture);
// A view of `format` and the given size filled with one colour (red, green, blue).
std::unique_ptr<Image> MakeFilledImage(std::int32_t width, std::int32_t height, ImageFormat format,
                                       const std::uint8_t rgb[3], const InversePalette& palette);

// An image's colours, every alpha 255.
RgbaPicture ReadColours(const Image& image, const InversePalette& palette);
// A colour plane's colours with an alpha plane's bytes as alpha.
RgbaPicture ReadPlanes(const Image& colourPlane, const Image& alphaPlane, const InversePalette& palette);

// A second image of the same size and format with the same pixels.
std::unique_ptr<Image> CopyImage(const Image& image);

}  // namespace tessera::host
