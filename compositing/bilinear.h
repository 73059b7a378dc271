// Sampling a source pixel at a fixed-point position (8 fraction bits): plainly, or bilinear
// over the pixel, its right neighbour, the pixel one row down and the one down-right
// (compositing/lanes/bilinear-blend.h gives the weights and the same blend on lanes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/lanes/bilinear-blend.h"
#include "compositing/pixel-formats.h"
#include "interface/inverse-palette.h"
#include "interface/palette-lookup.h"

namespace tessera {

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
