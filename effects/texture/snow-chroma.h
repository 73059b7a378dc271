// Snow's colourings: which channels the noise lowers (a set bit of chromaBits: bit 0 red,
// bit 1 green, bit 2 blue) and the mask with which the noise drawn so far is added into the
// bits after every pixel, so that random colouring changes the signs from pixel to pixel.
#pragma once

#include <cstdint>

#include "interface/wrapping.h"

namespace tessera {

constexpr std::int32_t kChromaRedBit = 1;
constexpr std::int32_t kChromaGreenBit = 2;
constexpr std::int32_t kChromaBlueBit = 4;

struct SnowChroma {
  std::int32_t bits;
  std::int32_t mask;
};

enum SnowChromaCode : std::int32_t {
  kChromaWhite = 0,   // every channel raised
  kChromaBlack = 1,   // every channel lowered
  kChromaRandom = 2,  // the signs follow the noise drawn so far
};

constexpr std::int32_t kChromaAllLowered = kChromaRedBit | kChromaGreenBit | kChromaBlueBit;
constexpr std::int32_t kChromaRandomMask = 0xffff;
// From 3 on, the bits are the code minus 2: 3 lowers red (blue-green flecks), 4 green
// (magenta), ... 8 green and blue (red); only the low three bits count.
constexpr std::int32_t kChromaBitsOffset = 2;

constexpr SnowChroma ChromaFor(std::int32_t chroma) {
  switch (chroma) {
    case kChromaWhite: return {0, 0};
    case kChromaBlack: return {kChromaAllLowered, 0};
    case kChromaRandom: return {0, kChromaRandomMask};
    default: return {Sub32(chroma, kChromaBitsOffset), 0};
  }
}

}  // namespace tessera
