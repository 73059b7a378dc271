#include "effects/geometric/magnify-kernels.h"

#include "interface/bilinear.h"
#include "interface/kernel-dispatch.h"
#include "interface/palette-lookup.h"
#include "interface/pixel-formats.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr int kPositionShift = 8;  // sample positions in 1/256 pixel

// u = (x - cx) * stepX and v = (y - cy) * stepY; the sample is the anchor moved by u >> 8
// columns and v >> 8 rows, its fractions u & 255 and v & 255. The caller keeps every
// sample (and with kInterpolate its right and lower neighbours) inside the colour view.
template <class Dst, class Src, bool kInterpolate, bool kCopy>
void DrawLensPart(const LensFrame& f, const LensPart& part) {
  ErrorCode error = kOk;
  std::uint8_t* destinationTop = part.destination->TopRow(&error);
  if (error != kOk || destinationTop == nullptr) return;
  const std::uint8_t* alphaTop = part.alpha->TopRow(&error);
  if (error != kOk || alphaTop == nullptr) return;

  const Rect& b = part.destination->bounds;
  const std::ptrdiff_t right = f.colour->bytesPerPixel;
  const std::ptrdiff_t down = f.colour->negRowBytes;
  const std::ptrdiff_t dPixel = part.destination->bytesPerPixel;
  const std::ptrdiff_t aPixel = part.alpha->bytesPerPixel;
  const std::int32_t firstColumn = part.rightToLeft ? b.width - 1 : 0;
  const std::int32_t columnStep = part.rightToLeft ? -1 : 1;

  for (std::int32_t j = 0; j < b.height; ++j) {
    const std::int32_t row = part.bottomToTop ? b.height - 1 - j : j;
    const std::int32_t v = Mul32(Sub32(Add32(b.top, row), f.cy), f.stepY);
    const std::uint8_t* colourRow =
        f.colourTop + static_cast<std::ptrdiff_t>(Add32(f.anchor.v, v >> kPositionShift)) * down;
    std::uint8_t* dRow = destinationTop + static_cast<std::ptrdiff_t>(row) * part.destination->negRowBytes;
    const std::uint8_t* aRow = alphaTop + static_cast<std::ptrdiff_t>(row) * part.alpha->negRowBytes;
    for (std::int32_t i = 0, column = firstColumn; i < b.width; ++i, column += columnStep) {
      const std::int32_t a = aRow[column * aPixel];
      if (a <= f.transparentThreshold) continue;
      const std::int32_t u = Mul32(Sub32(Add32(b.left, column), f.cx), f.stepX);
      const std::uint8_t* p =
          colourRow + static_cast<std::ptrdiff_t>(Add32(f.anchor.h, u >> kPositionShift)) * right;
      const Rgb c = SampleColour<Src, kInterpolate>(p, right, down, u & kFractionMask, v & kFractionMask, f.palette);
      std::uint8_t* d = dRow + column * dPixel;
      if constexpr (kCopy) {
        StoreBytes(d, c);
      } else {
        CompositeThresholded<Dst>(d, c, a, f.blendLevel, f.opaqueThreshold, f.transparentThreshold, f.palette);
      }
    }
  }
}

template <class Dst, class Src, bool kCopy>
LensKernelChoice Pick(bool interpolate, const PixelView& destination, const PixelView& colour,
                      const InversePalette* palette) {
  if (destination.bytesPerPixel < Dst::kPixelBytes || colour.bytesPerPixel < Src::kPixelBytes) return {};
  if ((Dst::kNeedsPalette || Src::kNeedsPalette) && !PaletteReady(palette)) return {};
  const char* family = kCopy ? "copy" : "blend";
  if (interpolate) return {&DrawLensPart<Dst, Src, true, kCopy>, true, family, Src::kName, Dst::kName};
  return {&DrawLensPart<Dst, Src, false, kCopy>, false, family, Src::kName, Dst::kName};
}

constexpr std::int32_t kDepthPalette = 8;
constexpr std::int32_t kDepthPacked = 16;
constexpr std::int32_t kDepthTrue = 24;
constexpr std::int32_t kDepthTrueWide = 32;

}  // namespace

// Rows by destination depth and kind, colour kind and copy flag:
//   8, index           index or wide colour        blend through the palette
//   16, 5-5-5          5-5-5 or wide (5-bit bytes) blend in 5-bit channels
//   8, wide, copy      index                       palette colours written as bytes
//   16, wide, copy     5-5-5                       5-bit channels written as bytes
//   24/32, wide        wide                        blend of 3 bytes, or written with copy
//   other depths, and 8/16 wide with copy: wide colour, bilinear blend of 3 bytes
// Everything else draws nothing: a 24/32-bit destination with a narrow colour view (its
// pixels cannot be read as 3 bytes), narrow views of another depth, and 8/16-bit wide
// destinations outside copy mode.
LensKernelChoice SelectLensKernel(bool interpolate, bool copy, const PixelView& destination,
                                  const PixelView& colour, const InversePalette* palette) {
  const SourceKind source = SourceKindOf(colour);
  const DestKind dest = DestKindOf(destination);
  const std::int32_t depth = destination.depth;
  const bool wideSource = source == SourceKind::kWide8 || source == SourceKind::kWide5;
  using Wide8 = SourceBytes<kFullPrecision>;

  if (dest == DestKind::kPal8 && depth == kDepthPalette) {
    if (source == SourceKind::kPal8) return Pick<DestPal8, SourcePal8, false>(interpolate, destination, colour, palette);
    if (wideSource) return Pick<DestPal8, Wide8, false>(interpolate, destination, colour, palette);
    return {};
  }
  if (dest == DestKind::k555 && depth == kDepthPacked) {
    if (source == SourceKind::k555) return Pick<Dest555, Source555, false>(interpolate, destination, colour, palette);
    if (wideSource)
      return Pick<Dest555Unmasked, SourceBytes<kPackedPrecision>, false>(interpolate, destination, colour, palette);
    return {};
  }
  if (dest != DestKind::kWide) return {};
  if (depth == kDepthTrue || depth == kDepthTrueWide) {
    if (!wideSource) return {};
    if (copy) return Pick<DestBytes<kFullPrecision>, Wide8, true>(interpolate, destination, colour, palette);
    return Pick<DestBytes<kFullPrecision>, Wide8, false>(interpolate, destination, colour, palette);
  }
  if (copy && depth == kDepthPalette && source == SourceKind::kPal8)
    return Pick<DestBytes<kFullPrecision>, SourcePal8, true>(interpolate, destination, colour, palette);
  if (copy && depth == kDepthPacked && source == SourceKind::k555)
    return Pick<DestBytes<kPackedPrecision>, Source555, true>(interpolate, destination, colour, palette);
  const bool paletteOrPacked = depth == kDepthPalette || depth == kDepthPacked;
  if (wideSource && (copy || !paletteOrPacked))
    return Pick<DestBytes<kFullPrecision>, Wide8, false>(true, destination, colour, palette);
  return {};
}

}  // namespace tessera
