// A view over the middle of a larger host image, for the views a render writes: what lies
// around the window stands for the host's other memory, so that a stray write lands in
// memory the check can see (rather than only in the guard bytes or the sanitizer's red
// zones) and the input can tell where it went.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/fuzz-input.h"
#include "host/image.h"
#include "interface/pixel-view.h"

namespace tessera::fuzz {

class Window {
 public:
  // A window of w x h pixels whose bounds start at (left, top), with as much image again
  // (at least kMinMargin pixels) on every side.
  Window(std::int32_t w, std::int32_t h, host::ImageFormat format, std::int32_t left, std::int32_t top);

  PixelView& View() { return view_; }
  const PixelView& View() const { return view_; }
  const host::Image& Around() const { return *around_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  const host::ImageFormat& Format() const { return around_->Format(); }

  void Fill(Bulk& bulk);
  void DropMemory() { view_.SetBase(nullptr); }
  // Every byte of the image around, window included.
  std::vector<std::uint8_t> Pixels() const { return around_->Pixels(); }
  bool Untouched() const { return around_->Untouched(); }
  // Whether a pixel outside `allowed` (and outside the window) differs from `before`.
  bool ChangedOutside(const std::vector<std::uint8_t>& before, const Rect& allowed) const;

  static constexpr std::int32_t kMinMargin = 8;

 private:
  std::int32_t width_, height_, marginX_, marginY_;
  std::unique_ptr<host::Image> around_;
  Rect window_;  // where the view's memory lies; renders may move the view's bounds
  PixelView view_;
};

}  // namespace tessera::fuzz
