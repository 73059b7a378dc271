/*
 * Converts between RGBA pictures and images in the formats the effects draw. ViewFormat picks the
 * pixel size, CodecFor turns a format into a pair of store and load functions, and the colour
 * functions run one of the pair over each pixel. Loading undoes storing except for what the format
 * drops: the low bits of 5-bit channels, and colours the palette lacks. An indexed image must be
 * read with the palette it was made with, since the pixels hold just indices.
 */
#include "host/stage-views.h"

#include <cstring>

#include "interface/palette-lookup.h"

namespace tessera::host {
namespace {

constexpr std::int32_t kBitsPerByte = 8;
constexpr std::int32_t kWideBytes = 3;
constexpr std::int32_t kFiveBitDepth = 16;
constexpr int kFiveBitShift = 3;   // 8-bit channel <-> 5-bit channel
constexpr int kRedField = 10;      // 5-5-5 word: red bits 10-14
constexpr int kGreenField = 5;     //             green bits 5-9
constexpr std::uint32_t kFieldMask = 0x1f;
constexpr int kBlueByte = 0, kGreenByte = 1, kRedByte = 2;  // channel bytes of 3+ byte views
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3;  // RGBA picture bytes

struct Channels {
  std::uint8_t r, g, b;
};

// How one pixel of a format stores and gives back an 8-bit colour; chosen once per image.
struct PixelCodec {
  // Both functions take the palette so that one signature fits all formats; only the index pair
  // uses it.
  void (*store)(std::uint8_t* pixel, Channels c, const InversePalette& palette);
  Channels (*load)(const std::uint8_t* pixel, const InversePalette& palette);
};

void StoreIndex(std::uint8_t* p, Channels c, const InversePalette& palette) {
  p[0] = NearestIndex(palette, c.r, c.g, c.b);
}
Channels LoadIndex(const std::uint8_t* p, const InversePalette& palette) {
  const Rgb c = PaletteColour(palette, p[0]);
  return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b)};
}

// The low byte goes first. Colour (255, 128, 8) gives fields 31, 16 and 1, so the word is 0x7e01,
// stored as 0x01, 0x7e.
void StoreWord(std::uint8_t* p, Channels c, const InversePalette&) {
  const std::uint32_t word = (static_cast<std::uint32_t>(c.r >> kFiveBitShift) << kRedField) |
                             (static_cast<std::uint32_t>(c.g >> kFiveBitShift) << kGreenField) |
                             static_cast<std::uint32_t>(c.b >> kFiveBitShift);
  p[0] = static_cast<std::uint8_t>(word);
  p[1] = static_cast<std::uint8_t>(word >> kBitsPerByte);
}
Channels LoadWord(const std::uint8_t* p, const InversePalette&) {
  const std::uint32_t word = p[0] | (static_cast<std::uint32_t>(p[1]) << kBitsPerByte);
  // The mask drops the bits of other fields that the shift leaves above this one. The low three
  // bits are not restored: 255 is stored as 31 and comes back as 248.
  auto widen = [](std::uint32_t v) { return static_cast<std::uint8_t>((v & kFieldMask) << kFiveBitShift); };
  return {widen(word >> kRedField), widen(word >> kGreenField), widen(word)};
}

// Writes three bytes whatever the pixel size, so a fourth byte keeps the value it had. Shift 3
// keeps a 5-bit value in a whole byte, 255 becoming 31; Shift 0 keeps all eight bits.
template <int Shift>
void StoreBytes(std::uint8_t* p, Channels c, const InversePalette&) {
  p[kBlueByte] = static_cast<std::uint8_t>(c.b >> Shift);
  p[kGreenByte] = static_cast<std::uint8_t>(c.g >> Shift);
  p[kRedByte] = static_cast<std::uint8_t>(c.r >> Shift);
}
template <int Shift>
Channels LoadBytes(const std::uint8_t* p, const InversePalette&) {
  return {static_cast<std::uint8_t>(p[kRedByte] << Shift), static_cast<std::uint8_t>(p[kGreenByte] << Shift),
          static_cast<std::uint8_t>(p[kBlueByte] << Shift)};
}

// Size is tested before depth: two-byte pixels are packed, so depth 16 decides only for pixels of
// three or more bytes. A wide view of depth 8 reaches the last line and holds full channels, not
// indices.
PixelCodec CodecFor(const ImageFormat& format) {
  if (format.bytesPerPixel == 1) return {&StoreIndex, &LoadIndex};
  if (format.bytesPerPixel == 2) return {&StoreWord, &LoadWord};
  if (format.depth == kFiveBitDepth) return {&StoreBytes<kFiveBitShift>, &LoadBytes<kFiveBitShift>};
  return {&StoreBytes<0>, &LoadBytes<0>};
}

}  // namespace

// Depth 16 gives 2 bytes, or 3 when wide. The depth is kept either way, which is how CodecFor
// tells a wide 16 from a wide 24.
ImageFormat ViewFormat(std::int32_t depth, bool wide) {
  return ImageFormat{depth, wide ? kWideBytes : depth / kBitsPerByte, 0};
}

// The picture's alpha is dropped here; MakeAlphaImage carries it in an image of the same size.
std::unique_ptr<Image> MakeColourImage(const RgbaPicture& picture, ImageFormat format,
                                       const InversePalette& palette) {
  auto image = std::make_unique<Image>(picture.width, picture.height, format);
  const PixelCodec codec = CodecFor(format);
  for (std::int32_t y = 0; y < picture.height; ++y)
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.At(x, y);
      codec.store(image->At(x, y), {p[kRed], p[kGreen], p[kBlue]}, palette);
    }
  return image;
}

std::unique_ptr<Image> MakeAlphaImage(const RgbaPicture& picture) {
  auto image = std::make_unique<Image>(picture.width, picture.height, ImageFormat{kBitsPerByte, 1, 0});
  for (std::int32_t y = 0; y < picture.height; ++y)
    for (std::int32_t x = 0; x < picture.width; ++x) image->At(x, y)[0] = picture.At(x, y)[kAlpha];
  return image;
}

std::unique_ptr<Image> MakeFilledImage(std::int32_t width, std::int32_t height, ImageFormat format,
                                       const std::uint8_t rgb[3], const InversePalette& palette) {
  auto image = std::make_unique<Image>(width, height, format);
  const PixelCodec codec = CodecFor(format);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) codec.store(image->At(x, y), {rgb[0], rgb[1], rgb[2]}, palette);
  return image;
}

RgbaPicture ReadColours(const Image& image, const InversePalette& palette) {
  RgbaPicture picture(image.Width(), image.Height());
  const PixelCodec codec = CodecFor(image.Format());
  for (std::int32_t y = 0; y < image.Height(); ++y)
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      const Channels c = codec.load(image.At(x, y), palette);
      std::uint8_t* p = picture.At(x, y);
      p[kRed] = c.r;
      p[kGreen] = c.g;
      p[kBlue] = c.b;
      p[kAlpha] = kOpaqueByte;
    }
  return picture;
}

// The size comes from the colour plane, so the alpha plane must be at least as wide and high. The
// opaque alpha that ReadColours wrote is replaced.
RgbaPicture ReadPlanes(const Image& colourPlane, const Image& alphaPlane, const InversePalette& palette) {
  RgbaPicture picture = ReadColours(colourPlane, palette);
  for (std::int32_t y = 0; y < picture.height; ++y)
    for (std::int32_t x = 0; x < picture.width; ++x) picture.At(x, y)[kAlpha] = alphaPlane.At(x, y)[0];
  return picture;
}

std::unique_ptr<Image> CopyImage(const Image& image) {
  auto copy = std::make_unique<Image>(image.Width(), image.Height(), image.Format());
  const std::size_t rowBytes = static_cast<std::size_t>(image.Width()) * image.Format().bytesPerPixel;
  // Copying row by row through At assumes nothing about how one row follows another in memory.
  for (std::int32_t y = 0; y < image.Height(); ++y) std::memcpy(copy->At(0, y), image.At(0, y), rowBytes);
  return copy;
}

}  // namespace tessera::host
