// The format key that chooses Mosaic's and Line Skip's kernels:
// (colour view has 3 or more bytes per pixel) << 7 | (destination has 3 or more) << 6 |
// the destination's depth.
#pragma once

#include <cstdint>

namespace tessera {

constexpr std::int32_t kWideColourKeyBit = 0x80;
constexpr std::int32_t kWideDestinationKeyBit = 0x40;
constexpr std::int32_t kWideKeyBytes = 3;

inline std::int32_t FormatKey(std::int32_t colourBytesPerPixel, std::int32_t destinationBytesPerPixel,
                              std::int32_t destinationDepth) {
  return (colourBytesPerPixel >= kWideKeyBytes ? kWideColourKeyBit : 0) |
         (destinationBytesPerPixel >= kWideKeyBytes ? kWideDestinationKeyBit : 0) | destinationDepth;
}

}  // namespace tessera
