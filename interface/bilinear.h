// Sampling a source pixel at a fixed-point position (8 fraction bits): plainly, or bilinear
// over the pixel, its right neighbour, the pixel one row down and the one down-right.
//
// The weights come from the fractions tx, ty (0..255) with the truncation of the 32-bit
// machine:  w11 = (tx * ty) >> 8,  w10 = tx - w11,  w01 = ty - w11,  w00 = 256 - ty - w10.
// With a = 256 - tx, b = 256 - ty this makes w00 = (a * b) >> 8, so every weight is at
// least 0 and they sum to 256: a channel's blend never leaves the range of its inputs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/palette-lookup.h"
#include "interface/pixel-formats.h"

namespace tessera {

constexpr std::int32_t kFractionMask = 0xff;  // fraction of a 1/256-pixel position
constexpr std::int32_t kWeightOne = 256;      // the sum of the four weights

struct BilinearWeights {
  std::int32_t w00, w10, w01, w11;  // pixel, right, down, down-right
};

inline BilinearWeights BilinearWeightsOf(std::int32_t tx, std::int32_t ty) {
  const std::int32_t w11 = (tx * ty) >> kWeightShift;
  const std::int32_t w10 = tx - w11;
  const std::int32_t w01 = ty - w11;
  return {kWeightOne - ty - w10, w10, w01, w11};
}

// (w00 * p00 + w10 * p10 + w01 * p01 + w11 * p11) >> 8; at most the largest input.
inline std::int32_t Bilinear(const BilinearWeights& w, std::int32_t p00, std::int32_t p10,
                             std::int32_t p01, std::int32_t p11) {
  return (w.w00 * p00 + w.w10 * p10 + w.w01 * p01 + w.w11 * p11) >> kWeightShift;
}

// The four neighbours of `p` through the source policy, blended channel by channel.
// `right` and `down` are the byte distances to the next pixel and to the row below.
template <class Src>
inline Rgb SampleBilinear(const std::uint8_t* p, std::ptrdiff_t right, std::ptrdiff_t down,
                          const BilinearWeights& w, const InversePalette* palette) {
  const Rgb c00 = Src::Load(p, palette);
  const Rgb c10 = Src::Load(p + right, palette);
  const Rgb c01 = Src::Load(p + down, palette);
  const Rgb c11 = Src::Load(p + down + right, palette);
  return {Bilinear(w, c00.r, c10.r, c01.r, c11.r), Bilinear(w, c00.g, c10.g, c01.g, c11.g),
          Bilinear(w, c00.b, c10.b, c01.b, c11.b)};
}

// Byte 0 of the four neighbours (a coverage), blended.
inline std::int32_t SampleBilinearByte(const std::uint8_t* p, std::ptrdiff_t right, std::ptrdiff_t down,
                                       const BilinearWeights& w) {
  return Bilinear(w, p[0], p[right], p[down], p[down + right]);
}

// The colour under a position: the pixel itself, or the bilinear blend of its neighbours.
template <class Src, bool kInterpolate>
inline Rgb SampleColour(const std::uint8_t* p, std::ptrdiff_t right, std::ptrdiff_t down,
                        std::int32_t tx, std::int32_t ty, const InversePalette* palette) {
  if constexpr (kInterpolate) {
    return SampleBilinear<Src>(p, right, down, BilinearWeightsOf(tx, ty), palette);
  } else {
    (void)right, (void)down, (void)tx, (void)ty;
    return Src::Load(p, palette);
  }
}

}  // namespace tessera
