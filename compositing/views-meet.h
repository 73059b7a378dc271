// Whether two views' pixels may share memory: what decides between the span kernels, which
// read a span before they write it, and the plain ones, which read and write pixel by pixel
// (resample-dispatch.h: KernelPathOf).
#pragma once

#include <cstdint>
#include <utility>

#include "interface/error-codes.h"
#include "interface/pixel-view.h"

namespace tessera {

// The lowest and one past the highest address of a view's rows from its top row `top` on.
inline std::pair<std::uintptr_t, std::uintptr_t> BytesOfRows(const PixelView& v, const std::uint8_t* top) {
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(top);
  const std::uintptr_t last =
      first + static_cast<std::uintptr_t>(static_cast<std::int64_t>(v.negRowBytes) * (v.bounds.height - 1));
  const std::uintptr_t low = first < last ? first : last;
  const std::uintptr_t high = (first < last ? last : first) +
                              static_cast<std::uintptr_t>(static_cast<std::int64_t>(v.bounds.width) * v.bytesPerPixel);
  return {low, high};
}

// The bytes a view's rows span from its top row `aTop` on meet those of the other's.
inline bool RowsMeet(const PixelView& a, const std::uint8_t* aTop, const PixelView& b, const std::uint8_t* bTop) {
  const auto [aLow, aHigh] = BytesOfRows(a, aTop);
  const auto [bLow, bHigh] = BytesOfRows(b, bTop);
  return aLow < bHigh && bLow < aHigh;
}

// The same through the views' own top rows; views without memory meet nothing.
inline bool ViewsMeet(PixelView& a, PixelView& b) {
  ErrorCode ae = kOk, be = kOk;
  const std::uint8_t* aTop = a.TopRow(&ae);
  const std::uint8_t* bTop = b.TopRow(&be);
  if (ae != kOk || be != kOk || aTop == nullptr || bTop == nullptr) return false;
  return RowsMeet(a, aTop, b, bTop);
}

}  // namespace tessera
