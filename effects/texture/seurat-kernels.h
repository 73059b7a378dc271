// Seurat's kernels: wherever the pixel is above the transparent threshold and any plasma
// layer shows a set cell, the pixel's colour is painted unblended over every pixel of the
// dot shape; the layers move on at every pixel. One walker, stamped out per pixel format
// pair, for the render onto the destination and for the render into a colour plane (which
// also marks each dot pixel 255 in the alpha plane).
#pragma once

#include <cstdint>

#include "compositing/kernel-row.h"
#include "compositing/lanes/lane.h"
#include "effects/texture/plasma-texture.h"
#include "effects/texture/seurat-dots.h"
#include "interface/inverse-palette.h"
#include "interface/pixel-view.h"

namespace tessera {

struct DotArgs {
  PixelView* destination;  // the destination part, or the colour-plane part
  PixelView* colour;
  PixelView* alpha;
  PixelView* alphaPlane;   // the alpha-plane part; none for the render onto the destination
  const InversePalette* palette;
  std::int32_t transparentThreshold;
  const DotShape* shape;  // one of the shapes of seurat-dots.h; any other draws nothing
  PlasmaTexture* texture;  // its layers walk the alpha part
  // DotLaneRowsBytes(part width) bytes (seurat-dot-lanes.h) for the rows of 4-byte pixels
  // drawn a row at a time; none: every dot is painted on its own, the same bytes.
  Lane* laneRows;
};

using DotKernel = void (*)(const DotArgs&);

// The row drawn: its kernel (none: the frame draws nothing) and its name.
using DotKernelRow = KernelRow<DotKernel>;

// The render onto the destination: the colour written in the destination's format (which
// has the colour view's depth and precision).
DotKernelRow SelectDotKernel(const PixelView& colour, const PixelView& destination, const InversePalette* palette);
// The render into planes: the colour written as three bytes in the colour view's precision
// (a colour plane of fewer than 3 bytes per pixel draws nothing).
DotKernelRow SelectPlaneDotKernel(const PixelView& colour, const PixelView& colourPlane,
                                  const InversePalette* palette);

}  // namespace tessera
