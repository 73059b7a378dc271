/*
 * Places a view in the middle of a larger image, then tells whether a call wrote where it was not
 * allowed to. The constructor lays out image and view, and Fill gives the window its starting
 * bytes. A caller then keeps a copy of the whole image, makes the call under test and passes that
 * copy to ChangedOutside.
 */
#include "fuzz/window.h"

#include <algorithm>
#include <cstring>

namespace tessera::fuzz {

// The image's bounds start one margin before the window's, so both share one coordinate system. A
// 20 x 4 window at left 5 gets margins of 20 and 8, hence a 60 x 20 image whose left is -15.
Window::Window(std::int32_t w, std::int32_t h, host::ImageFormat format, std::int32_t left, std::int32_t top)
    : width_(w),
      height_(h),
      marginX_(std::max(w, kMinMargin)),
      marginY_(std::max(h, kMinMargin)),
      around_(std::make_unique<host::Image>(w + 2 * marginX_, h + 2 * marginY_, format, left - marginX_,
                                            top - marginY_)),
      window_(left, top, left + w, top + h),
      view_(around_->View(), window_) {}

void Window::Fill(Bulk& bulk) {
  const std::int32_t bpp = around_->Format().bytesPerPixel;
  for (std::int32_t y = 0; y < height_; ++y)
    for (std::int32_t x = 0; x < width_; ++x) {
      std::uint8_t* p = around_->At(x + marginX_, y + marginY_);
      for (std::int32_t i = 0; i < bpp; ++i) p[i] = bulk.Byte();
    }
}

bool Window::ChangedOutside(const std::vector<std::uint8_t>& before, const Rect& allowed) const {
  // The part of the window a call may write, as columns and rows of the image around.
  const Rect& b = around_->View().bounds;
  Rect open;
  open.IntersectionOf(window_, allowed);
  // With an empty intersection all four limits stay 0, so every row is compared whole and any
  // change counts.
  const bool any = open.area != 0;
  const std::int32_t x0 = any ? open.left - b.left : 0, x1 = any ? open.right - b.left : 0;
  const std::int32_t y0 = any ? open.top - b.top : 0, y1 = any ? open.bottom - b.top : 0;
  const std::size_t bpp = static_cast<std::size_t>(around_->Format().bytesPerPixel);
  const std::size_t row = static_cast<std::size_t>(around_->Width()) * bpp;
  for (std::int32_t y = 0; y < around_->Height(); ++y) {
    const std::uint8_t* now = around_->At(0, y);
    const std::uint8_t* was = before.data() + static_cast<std::size_t>(y) * row;
    if (y < y0 || y >= y1) {
      if (std::memcmp(now, was, row) != 0) return true;
      continue;
    }
    // On rows that cross the open part only the bytes on either side are compared. With x0 = 25,
    // x1 = 30, 4 bytes a pixel and a 240-byte row, that is bytes 0 to 99 and 120 to 239.
    const std::size_t left = static_cast<std::size_t>(x0) * bpp, right = static_cast<std::size_t>(x1) * bpp;
    if (std::memcmp(now, was, left) != 0 || std::memcmp(now + right, was + right, row - right) != 0) return true;
  }
  return false;
}

}  // namespace tessera::fuzz
