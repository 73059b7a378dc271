// Line Skip's kernels: the per-pixel family drawn band by band over the drawn rows, and the
// plane render's walk (coverage 0 in skipped rows; coverage copied and colour written
// unblended in drawn rows). Each is one walker templated on the pixel-format policies,
// chosen from a table once per frame.
#pragma once

#include <cstdint>

#include "compositing/kernel-families.h"
#include "effects/pattern/line-pattern.h"

namespace tessera {

// A render kernel: the parts of the frame, the pattern, and the destination row number of
// the parts' first row.
using LineSkipKernel = void (*)(const KernelArgs&, const LinePattern&, std::int32_t top);

// The kernel for the format key of the whole colour and destination views and their bytes
// per pixel; none when the views are narrower than its row reads or writes, or an 8-bit row
// has no usable palette.
LineSkipKernel SelectLineSkipKernel(std::int32_t key, std::int32_t colourBytesPerPixel,
                                    std::int32_t destinationBytesPerPixel, const InversePalette* palette);

// The four parts of a plane render, all of one size.
struct PlaneParts {
  PixelView* colourPlane;  // receives three bytes per drawn pixel
  PixelView* alphaPlane;   // receives the coverage in byte 0
  PixelView* colour;
  PixelView* alpha;
  const InversePalette* palette;
  std::int32_t transparentThreshold;
};

using LinePlaneKernel = void (*)(const PlaneParts&, const LinePattern&, std::int32_t top);

// By the colour view's kind: 3 or more bytes (copied), 8-bit indices into a plane of depth 8
// (their palette colour), 5-5-5 words into a plane of depth 16 (their 5-bit channels). Any
// other pairing, or a plane narrower than three bytes per pixel, draws nothing.
LinePlaneKernel SelectLinePlaneKernel(const PixelView& colour, const PixelView& colourPlane,
                                      const PixelView& alphaPlane, const InversePalette* palette);

}  // namespace tessera
