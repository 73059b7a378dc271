#include "effects/geometric/views-meet.h"

#include <utility>

#include "interface/error-codes.h"

namespace tessera {
namespace {

// The lowest and one past the highest address of a view's rows.
std::pair<std::uintptr_t, std::uintptr_t> BytesOf(const PixelView& v, const std::uint8_t* top) {
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(top);
  const std::uintptr_t last =
      first + static_cast<std::uintptr_t>(static_cast<std::int64_t>(v.negRowBytes) * (v.bounds.height - 1));
  const std::uintptr_t low = first < last ? first : last;
  const std::uintptr_t high = (first < last ? last : first) +
                              static_cast<std::uintptr_t>(static_cast<std::int64_t>(v.bounds.width) * v.bytesPerPixel);
  return {low, high};
}

}  // namespace

bool RowsMeet(const PixelView& a, const std::uint8_t* aTop, const PixelView& b, const std::uint8_t* bTop) {
  const auto [aLow, aHigh] = BytesOf(a, aTop);
  const auto [bLow, bHigh] = BytesOf(b, bTop);
  return aLow < bHigh && bLow < aHigh;
}

bool ViewsMeet(PixelView& a, PixelView& b) {
  ErrorCode ae = kOk, be = kOk;
  const std::uint8_t* aTop = a.TopRow(&ae);
  const std::uint8_t* bTop = b.TopRow(&be);
  if (ae != kOk || be != kOk || aTop == nullptr || bTop == nullptr) return false;
  return RowsMeet(a, aTop, b, bTop);
}

}  // namespace tessera
