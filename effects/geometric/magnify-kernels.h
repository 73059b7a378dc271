// Magnify's pixel kernels: one quadrant of the lens, walked in its own direction, each
// pixel sampled from the colour view at its scaled offset from the anchor and drawn by its
// own alpha. The kernel is chosen once per frame by the views' formats, the interpolation
// decision and the copy flag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/kernel-row.h"
#include "compositing/kernel-tier.h"
#include "interface/inverse-palette.h"
#include "interface/pixel-view.h"
#include "interface/rect.h"

namespace tessera {

// What every quadrant of a frame reads.
struct LensFrame {
  const PixelView* colour;       // the whole colour view
  const std::uint8_t* colourTop; // its top row
  Point anchor;                  // the colour pixel the sprite's centre shows
  std::int32_t cx, cy;           // the sprite's centre on the destination
  std::int32_t stepX, stepY;     // 1/256 pixel of source per destination pixel
  const InversePalette* palette;
  std::int32_t blendLevel;
  std::int32_t opaqueThreshold;
  std::int32_t transparentThreshold;
};

// One quadrant: the destination and the alpha view cut to it, and its walking order.
struct LensPart {
  PixelView* destination;
  PixelView* alpha;
  bool rightToLeft;
  bool bottomToTop;
};

using LensKernel = void (*)(const LensFrame&, const LensPart&);

// The row drawn: the kernel (none: the frame draws nothing), its name and whether it reads
// the right and lower neighbours (interpolated).
using LensKernelRow = KernelRow<LensKernel>;

// The kernel for these views; `interpolate` is the frame's decision, `path` the span kernels
// (the render's choice) or the per-pixel ones they must equal byte for byte.
LensKernelRow SelectLensKernel(bool interpolate, bool copy, const PixelView& destination, const PixelView& colour,
                               const InversePalette* palette, KernelPath path = KernelPath::kSpans);

}  // namespace tessera
