// RGB's rule, written straight from the arithmetic with plain ints, for every suite that
// computes RGB's pixels on its own: each channel plus its shift, clamped to the channel's
// range. A 5-bit channel is widened to a byte first (bits above the byte dropped, as a
// wide view's byte is read) and narrowed after; the sum wraps at 32 bits as the processor's.
#pragma once

#include <cstdint>

#include "tests/support/reference-pixels.h"

namespace tessera::testing::reference {

constexpr int kRgbFiveBitShift = 3;   // a 5-bit channel widened to a byte and back
constexpr int kRgbByteMask = 255;
constexpr int kRgbFiveBitMax = 31;
constexpr int kRgbByteMax = 255;

inline int WrappedSum(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline int ClampTo(int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; }

inline int RgbChannel(int v, int shift, bool fiveBit) {
  if (fiveBit)
    return ClampTo(WrappedSum((v << kRgbFiveBitShift) & kRgbByteMask, shift) >> kRgbFiveBitShift, kRgbFiveBitMax);
  return ClampTo(WrappedSum(v, shift), kRgbByteMax);
}

inline Channels RgbReference(Channels c, int r, int g, int b, bool fiveBit) {
  return {RgbChannel(c.r, r, fiveBit), RgbChannel(c.g, g, fiveBit), RgbChannel(c.b, b, fiveBit)};
}

}  // namespace tessera::testing::reference
