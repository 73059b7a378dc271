// The sampled area of a Rotate frame, shared by its plain and span kernels: the alpha and
// colour parts' top rows and steps, and how many columns and rows of them a sample may
// start at. Bilinear samples need the right and lower neighbours, so they stop one column
// and one row short of the parts' edges; the colour part is never read beyond its own size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/geometric/rotate-kernels.h"

namespace tessera {

struct TurnedArea {
  const std::uint8_t* alpha = nullptr;
  const std::uint8_t* colour = nullptr;
  std::int32_t columns = 0, rows = 0;
  std::ptrdiff_t alphaRight = 0, alphaDown = 0, colourRight = 0, colourDown = 0;

  // False when either part has no pixel memory.
  bool Start(const TurnFrame& f, bool interpolate) {
    ErrorCode ae = kOk, ce = kOk;
    alpha = f.alpha->TopRow(&ae);
    colour = f.colour->TopRow(&ce);
    if (ae != kOk || ce != kOk || alpha == nullptr || colour == nullptr) return false;
    const std::int32_t margin = interpolate ? 1 : 0;
    const Rect& a = f.alpha->bounds;
    const Rect& c = f.colour->bounds;
    columns = (a.width < c.width ? a.width : c.width) - margin;
    rows = (a.height < c.height ? a.height : c.height) - margin;
    alphaRight = f.alpha->bytesPerPixel;
    alphaDown = f.alpha->negRowBytes;
    colourRight = f.colour->bytesPerPixel;
    colourDown = f.colour->negRowBytes;
    return true;
  }
  const std::uint8_t* AlphaAt(std::int32_t x, std::int32_t y) const {
    return alpha + static_cast<std::ptrdiff_t>(y) * alphaDown + static_cast<std::ptrdiff_t>(x) * alphaRight;
  }
  const std::uint8_t* ColourAt(std::int32_t x, std::int32_t y) const {
    return colour + static_cast<std::ptrdiff_t>(y) * colourDown + static_cast<std::ptrdiff_t>(x) * colourRight;
  }
};

// The two parts of a plane render, walked in step over the size they share.
struct TurnedPlaneParts {
  std::uint8_t* colourTop = nullptr;
  std::uint8_t* alphaTop = nullptr;
  std::int32_t width = 0, height = 0;

  // False when either part has no pixel memory.
  bool Start(PixelView& colourPart, PixelView& alphaPart) {
    ErrorCode ce = kOk, ae = kOk;
    colourTop = colourPart.TopRow(&ce);
    alphaTop = alphaPart.TopRow(&ae);
    if (ce != kOk || ae != kOk || colourTop == nullptr || alphaTop == nullptr) return false;
    width = colourPart.bounds.width < alphaPart.bounds.width ? colourPart.bounds.width : alphaPart.bounds.width;
    height = colourPart.bounds.height < alphaPart.bounds.height ? colourPart.bounds.height : alphaPart.bounds.height;
    return true;
  }
};

// A pixel of a part, from its top row.
inline std::uint8_t* PixelAt(std::uint8_t* top, const PixelView& part, std::int32_t x, std::int32_t y) {
  return top + static_cast<std::ptrdiff_t>(y) * part.negRowBytes + static_cast<std::ptrdiff_t>(x) * part.bytesPerPixel;
}

}  // namespace tessera
