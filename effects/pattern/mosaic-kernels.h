// Mosaic's kernels: the span walkers' compositing families with the colour part replaced by
// the sample row, one per family and format key, chosen from a table once per frame.
#pragma once

#include <cstdint>

#include "compositing/kernel-families.h"
#include "compositing/kernel-row.h"
#include "effects/pattern/mosaic-grid.h"
#include "effects/pattern/mosaic-samples.h"

namespace tessera {

// What a Mosaic kernel reads besides the parts.
struct MosaicFrame {
  const std::uint8_t* colourTop;  // first pixel of the whole colour view's top row
  std::int32_t colourRowBytes;    // rows lie rowBytes apart, the top row highest in memory
  std::int32_t colourPixelBytes;
  std::int32_t colourWidth;
  std::int32_t colourHeight;
  BlockGrid grid;
  SampleSpan span;     // the colour part's columns
  std::int32_t top;    // the colour part's first row, in colour-view rows
  std::int32_t offsetX, offsetY;
  std::uint8_t* row;   // the sample row: kSampleRowBytes for each of the span's columns
};

// Bytes of the sample row per column, enough for every sample format.
constexpr std::int32_t kSampleRowBytes = 4;

using MosaicKernel = void (*)(const KernelArgs&, const MosaicFrame&);

// The row drawn: its kernel (none: the frame draws nothing) and its name.
using MosaicKernelRow = KernelRow<MosaicKernel>;

// The kernel for a family, the format key of the whole colour and destination views, and
// their bytes per pixel. Keys the entry table does not name, views narrower than a row
// reads or writes, and 8-bit rows without a usable palette draw nothing.
MosaicKernelRow SelectMosaicKernel(Family family, std::int32_t key, std::int32_t colourBytesPerPixel,
                                   std::int32_t destinationBytesPerPixel, const InversePalette* palette);

}  // namespace tessera
