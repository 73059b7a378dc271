// Pixel memory the host owns, with a PixelView over it in any format of the contract:
// rows bottom-up, optional padding past each row, and guard bytes around the whole buffer
// so that tests can prove a render wrote nothing outside the view.
#pragma once

#include <cstdint>
#include <vector>

#include "interface/pixel-view.h"
#include "interface/rect.h"

namespace tessera::host {

struct ImageFormat {
  std::int32_t depth = 32;          // 8, 16, 24 or 32
  std::int32_t bytesPerPixel = 4;   // 1, 2, 3 or 4
  std::int32_t extraRowBytes = 0;   // padding after each row, beyond 4-byte alignment
};

class Image {
 public:
  static constexpr std::size_t kGuardBytes = 64;
  static constexpr std::uint8_t kGuardValue = 0xa5;

  // width x height pixels, all bytes 0; the view's bounds start at (left, top).
  Image(std::int32_t width, std::int32_t height, ImageFormat format, std::int32_t left = 0,
        std::int32_t top = 0);
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  Image(Image&&) = delete;

  PixelView& View() { return view_; }
  const PixelView& View() const { return view_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const ImageFormat& Format() const { return format_; }

  // The first byte of the pixel in column x, row y counted from the top.
  std::uint8_t* At(std::int32_t x, std::int32_t y);
  const std::uint8_t* At(std::int32_t x, std::int32_t y) const;
  // Every pixel's bytes, top row first, without padding (for comparisons).
  std::vector<std::uint8_t> Pixels() const;
  // The row padding and the guard bytes still hold their fill.
  bool Untouched() const;
  // A view over no memory, for testing how renders treat it.
  void DropMemory() { view_.SetBase(nullptr); }

 private:
  std::int32_t width_, height_;
  ImageFormat format_;
  std::int32_t rowBytes_;
  std::vector<std::uint8_t> buffer_;  // guard, rows (bottom row first), guard
  PixelView view_;
};

}  // namespace tessera::host
