// Lanes: a span of pixels held as 32-bit words, blue in bits 0-7, green 8-15, red 16-23,
// and whatever the pixel's fourth byte held in bits 24-31 (never read back into a channel).
// The span kernels convert a part's row into lanes (converters.h), let a rule recolour
// them and blend them back (blend.h, one-pass.h); the vector bodies beside this file are
// what they share.
//
// Lanes are addressed as bytes, four per lane, so that they may live in a part's memory
// (4-byte pixels) or in a stack buffer alike.
#pragma once

#include <cstdint>
#include <cstring>

#include "interface/palette-lookup.h"

namespace tessera {

using Lane = std::uint32_t;
constexpr int kLaneBytes = 4;
constexpr std::int32_t kSpanPixels = 64;       // lanes per span: the stack buffers' size
constexpr int kWeightShift = 8;                // blend weights are in 1/256
constexpr std::uint16_t kWriteWeight = 256;    // d + (((c - d) * 256) >> 8) == c: written as is
constexpr Lane kChannelBits = 0x00ffffffu;     // bytes 0..2 of a lane
constexpr Lane kFourthByte = 0xff000000u;

inline Lane LaneOf(Rgb c) {
  return (static_cast<Lane>(c.b) & 0xffu) | (static_cast<Lane>(c.g) & 0xffu) << 8 |
         (static_cast<Lane>(c.r) & 0xffu) << 16;
}
inline Rgb RgbOfLane(Lane l) {
  return {static_cast<std::int32_t>(l >> 16 & 0xffu), static_cast<std::int32_t>(l >> 8 & 0xffu),
          static_cast<std::int32_t>(l & 0xffu)};
}
inline Lane LoadLane(const std::uint8_t* p) {
  Lane l;
  std::memcpy(&l, p, kLaneBytes);
  return l;
}
inline void StoreLane(std::uint8_t* p, Lane l) { std::memcpy(p, &l, kLaneBytes); }

}  // namespace tessera
