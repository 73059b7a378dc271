// Whether two views' pixels may share memory. The span kernels of the resampling effects
// read a span (or a row's samples) before they write it, where the per-pixel kernels read
// and write pixel by pixel; when the colour view meets the destination the two orders give
// different bytes, and the per-pixel order is the one the effects draw by.
#pragma once

#include <cstdint>

#include "interface/pixel-view.h"

namespace tessera {

// The bytes a view's rows span from its top row `top` on meet those of the other's.
bool RowsMeet(const PixelView& a, const std::uint8_t* aTop, const PixelView& b, const std::uint8_t* bTop);

// The same through the views' own top rows; views without memory meet nothing.
bool ViewsMeet(PixelView& a, PixelView& b);

}  // namespace tessera
