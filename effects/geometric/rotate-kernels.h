// Rotate's pixel kernels: every destination pixel of a part mapped back to a source
// position (1/256 pixel, advanced by two constant step vectors) and sampled there, plainly
// or bilinearly, then composited (Render) or written to the two planes (RenderPlanes).
// The kernel is chosen once per frame by the views' formats and the interpolation decision:
// the span kernels (rotate-span-kernels.h), or the plain ones (rotate-plain-kernels.h) that
// they are held to byte for byte.
#pragma once

#include <cstdint>

#include "compositing/kernel-row.h"
#include "compositing/kernel-tier.h"
#include "compositing/lanes/lane.h"
#include "interface/inverse-palette.h"
#include "interface/pixel-view.h"

namespace tessera {

// What a kernel of one frame reads. Positions are relative to the alpha part's top-left
// pixel: column u >> 8, row v >> 8 (arithmetic shifts), fraction u & 255 and v & 255.
struct TurnFrame {
  PixelView* colour;  // the colour part, the alpha part's size
  PixelView* alpha;   // the alpha part: samples outside it have coverage 0
  const InversePalette* palette;
  std::int32_t blendLevel;
  std::int32_t opaqueThreshold;
  std::int32_t transparentThreshold;
  std::int32_t u, v;  // the position of the part's top-left pixel
  std::int32_t colStepU, colStepV;  // one destination column to the right
  std::int32_t rowStepU, rowStepV;  // one destination row down
  // Room the bilinear span kernels may pack the parts' colour and coverage into, one lane
  // per pixel of the alpha part (effects/geometric/coverage-lanes.h), or none.
  Lane* coverageLanes;
  std::int64_t coverageLaneCount;
};

// Render: composites the turned sprite into the destination part.
using TurnKernel = void (*)(const TurnFrame&, PixelView& destinationPart);
// RenderPlanes: the coverage into the alpha-plane part, the colour (where covered) into
// the colour-plane part; both parts have the same size.
using TurnPlaneKernel = void (*)(const TurnFrame&, PixelView& colourPlanePart, PixelView& alphaPlanePart);

// The rows drawn: the kernel (none: the frame draws nothing), its name and whether it
// samples bilinear.
using TurnKernelRow = KernelRow<TurnKernel>;
using TurnPlaneKernelRow = KernelRow<TurnPlaneKernel>;

// The rows of the resampling formats and of the plane formats (compositing/resample-dispatch.h);
// anything else draws nothing.
TurnKernelRow SelectTurnKernel(bool interpolate, const PixelView& destination, const PixelView& colour,
                               const InversePalette* palette, KernelPath kernels = KernelPath::kSpans);
TurnPlaneKernelRow SelectTurnPlaneKernel(bool interpolate, const PixelView& colourPlane, const PixelView& colour,
                                         const InversePalette* palette, KernelPath kernels = KernelPath::kSpans);

}  // namespace tessera
