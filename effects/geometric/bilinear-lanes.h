// The four neighbours of a span's bilinear samples as lanes (pixel, right, down,
// down-right), gathered through a lane reader (compositing/resample-spans.h) and blended by
// lanes::BilinearLanes (compositing/lanes/bilinear-blend.h), every byte of a lane alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/bilinear.h"
#include "compositing/lanes/blend.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"

namespace tessera {

struct BilinearQuads {
  alignas(32) Lane p00[kSpanPixels];
  alignas(32) Lane p10[kSpanPixels];
  alignas(32) Lane p01[kSpanPixels];
  alignas(32) Lane p11[kSpanPixels];

  // Pixel i's neighbours from p, through a lane reader.
  template <class Reader>
  void Gather(std::int32_t i, const Reader& read, const std::uint8_t* p, std::ptrdiff_t right, std::ptrdiff_t down) {
    p00[i] = read(p);
    p10[i] = read(p + right);
    p01[i] = read(p + down);
    p11[i] = read(p + down + right);
  }
  // out[i] for i from `from` to n - 1: pixel i's neighbours blended by its fractions tx[i], ty[i].
  void Blend(LaneIsa isa, const std::uint16_t* tx, const std::uint16_t* ty, Lane* out, std::int32_t n,
             std::int32_t from = 0) const {
    lanes::BilinearLanes(isa, lanes::NeighbourLanes{p00 + from, p10 + from, p01 + from, p11 + from, tx + from, ty + from},
                         out + from, n - from);
  }
};

}  // namespace tessera
