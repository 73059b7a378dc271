/*
 * Lays out a bottom-up pixel buffer between two guards and fills in the view over it. The
 * constructor sets every byte to the guard value and then zeroes the pixel bytes alone; Untouched
 * later checks that padding and guards still hold that value. At and Pixels translate between
 * top-down rows and the order in memory.
 */
#include "host/image.h"

namespace tessera::host {
namespace {
constexpr std::int32_t kRowAlignment = 4;
}

Image::Image(std::int32_t width, std::int32_t height, ImageFormat format, std::int32_t left, std::int32_t top)
    : width_(width), height_(height), format_(format), view_(left, top, left + width, top + height) {
  const std::int32_t used = width * format.bytesPerPixel;
  // Five pixels of 3 bytes use 15 bytes and round up to 16. The extra bytes are added after
  // rounding, so 3 extra give rows of 19, no longer a multiple of 4.
  rowBytes_ = (used + kRowAlignment - 1) / kRowAlignment * kRowAlignment + format.extraRowBytes;
  buffer_.assign(2 * kGuardBytes + static_cast<std::size_t>(rowBytes_) * static_cast<std::size_t>(height),
                 kGuardValue);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t i = 0; i < used; ++i)
      buffer_[kGuardBytes + static_cast<std::size_t>(y) * rowBytes_ + static_cast<std::size_t>(i)] = 0;
  view_.bytesPerPixel = format.bytesPerPixel;
  view_.depth = format.depth;
  view_.rowBytes = rowBytes_;
  view_.negRowBytes = -rowBytes_;
  view_.rowPad = rowBytes_ - used;
  // Leads from the end of one row's pixels to the start of the row below it in the picture, which
  // lies earlier in memory: -31 for 15 used bytes in a 16-byte row.
  view_.backStep = -rowBytes_ - used;
  view_.SetBase(buffer_.data() + kGuardBytes);
}

std::uint8_t* Image::At(std::int32_t x, std::int32_t y) {
  // Rows are stored bottom-up: the top row is the last one in memory.
  return buffer_.data() + kGuardBytes + static_cast<std::size_t>(height_ - 1 - y) * rowBytes_ +
         static_cast<std::size_t>(x) * format_.bytesPerPixel;
}
const std::uint8_t* Image::At(std::int32_t x, std::int32_t y) const {
  return const_cast<Image*>(this)->At(x, y);
}

std::vector<std::uint8_t> Image::Pixels() const {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(width_) * height_ * format_.bytesPerPixel);
  for (std::int32_t y = 0; y < height_; ++y) {
    const std::uint8_t* row = At(0, y);
    out.insert(out.end(), row, row + width_ * format_.bytesPerPixel);
  }
  return out;
}

bool Image::Untouched() const {
  const std::size_t rows = static_cast<std::size_t>(rowBytes_) * height_;
  // One index checks both guards, the one before the rows and the one after them.
  for (std::size_t i = 0; i < kGuardBytes; ++i)
    if (buffer_[i] != kGuardValue || buffer_[kGuardBytes + rows + i] != kGuardValue) return false;
  const std::int32_t used = width_ * format_.bytesPerPixel;
  for (std::int32_t y = 0; y < height_; ++y)
    for (std::int32_t i = used; i < rowBytes_; ++i)
      if (buffer_[kGuardBytes + static_cast<std::size_t>(y) * rowBytes_ + static_cast<std::size_t>(i)] != kGuardValue)
        return false;
  return true;
}

}  // namespace tessera::host
