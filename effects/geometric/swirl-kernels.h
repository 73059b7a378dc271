// Swirl's pixel kernels: one quadrant of the destination (or of the colour plane), each
// pixel turned back about the centre by its twist and sampled from the colour and alpha
// views, plainly or bilinear. Chosen once per frame by the views' formats and the
// interpolation decision.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/kernel-row.h"
#include "compositing/kernel-tier.h"
#include "effects/geometric/angle-tables.h"
#include "interface/inverse-palette.h"
#include "interface/pixel-view.h"
#include "interface/rect.h"

namespace tessera {

// A view read at offsets from one of its pixels.
struct CentredSource {
  const std::uint8_t* centre;
  std::ptrdiff_t right;  // bytes per pixel
  std::ptrdiff_t down;   // to the row below: minus the row bytes
};

struct SwirlPackedSource;

// What every quadrant of a frame reads.
struct SwirlFrame {
  const AngleTables* tables;
  std::int32_t swirlAngle;
  CentredSource colour;
  CentredSource alpha;
  Rect source;             // samples inside it are read, relative to the centre pixels
  std::int32_t cx, cy;     // the destination's centre
  std::int32_t halfWidth;  // ceil of the sprite's half width and height
  std::int32_t halfHeight;
  const InversePalette* palette;
  std::int32_t blendLevel;
  std::int32_t opaqueThreshold;
  std::int32_t transparentThreshold;
  // Room for the source box packed one lane per pixel, which the first quadrant packs
  // (swirl-packed-source.h), or none: the views are read.
  SwirlPackedSource* packed = nullptr;
};

// One quadrant: the destination (or colour plane) cut to it, the alpha plane cut to it
// (planes only), and the signs its twist walks with.
struct SwirlPart {
  PixelView* destination;
  PixelView* alphaPlane;
  std::int32_t xs, ys;
};

using SwirlKernel = void (*)(const SwirlFrame&, const SwirlPart&);

// The row drawn: the kernel (none: the frame draws nothing) and its name.
using SwirlKernelRow = KernelRow<SwirlKernel>;

// `path`: the span kernels (the renders' choice) or the per-pixel ones they must equal byte
// for byte, which they also fall back to on geometry beyond their proven range.
// Slot 11: blended onto the destination by the sampled coverage.
SwirlKernelRow SelectSwirlKernel(bool interpolate, const PixelView& destination, const PixelView& colour,
                                 const InversePalette* palette, KernelPath path = KernelPath::kSpans);
// Slot 12: coverage into the alpha plane, colour into the colour plane, unblended.
SwirlKernelRow SelectSwirlPlaneKernel(bool interpolate, const PixelView& colourPlane, const PixelView& colour,
                                      const InversePalette* palette, KernelPath path = KernelPath::kSpans);

}  // namespace tessera
