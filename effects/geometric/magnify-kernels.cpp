#include "effects/geometric/magnify-kernels.h"

#include "interface/bilinear.h"
#include "interface/kernel-dispatch.h"
#include "interface/palette-lookup.h"
#include "interface/pixel-formats.h"
#include "interface/resample-dispatch.h"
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
LensKernelChoice Choose(bool interpolate) {
  const char* family = kCopy ? "copy" : "blend";
  if (interpolate) return {&DrawLensPart<Dst, Src, true, kCopy>, true, family, Src::kName, Dst::kName};
  return {&DrawLensPart<Dst, Src, false, kCopy>, false, family, Src::kName, Dst::kName};
}

template <class Dst, class Src, bool kCopy>
LensKernelChoice ChooseIfFits(bool interpolate, const PixelView& destination, const PixelView& colour,
                              const InversePalette* palette) {
  if (!PolicyPairFits<Dst, Src>(destination, colour, palette)) return {};
  return Choose<Dst, Src, kCopy>(interpolate);
}

}  // namespace

// Beside the rows every resampling effect shares (interface/resample-dispatch.h), a wide
// destination with the copy flag writes unblended bytes:
//   depth 24/32   colour 3+ bytes   the bytes
//   depth 8       colour index      the palette colour
//   depth 16      colour 5-5-5      the 5-bit channels
// and a wide colour on a wide destination of another depth, or of depth 8 or 16 with the
// copy flag, is blended bilinear whatever the frame's decision. Everything else draws
// nothing: a 24/32-bit destination with a narrow colour view (its pixels cannot be read as
// 3 bytes), and 8/16-bit wide destinations outside copy mode.
LensKernelChoice SelectLensKernel(bool interpolate, bool copy, const PixelView& destination,
                                  const PixelView& colour, const InversePalette* palette) {
  using Bytes8 = DestBytes<kFullPrecision>;
  using Wide8 = SourceBytes<kFullPrecision>;
  const SourceKind source = SourceKindOf(colour);
  const bool wideDestination = DestKindOf(destination) == DestKind::kWide;
  const std::int32_t depth = destination.depth;
  const bool trueColour = depth == kDepthTrue || depth == kDepthTrueWide;
  if (wideDestination && copy) {
    if (trueColour && IsWideSource(source))
      return ChooseIfFits<Bytes8, Wide8, true>(interpolate, destination, colour, palette);
    if (depth == kDepthIndexed && source == SourceKind::kPal8)
      return ChooseIfFits<Bytes8, SourcePal8, true>(interpolate, destination, colour, palette);
    if (depth == kDepthPacked && source == SourceKind::k555)
      return ChooseIfFits<DestBytes<kPackedPrecision>, Source555, true>(interpolate, destination, colour, palette);
  }
  const LensKernelChoice row = SelectResampleRow<LensKernelChoice>(
      destination, colour, palette, [interpolate](auto dst, auto src) {
        return Choose<typename decltype(dst)::type, typename decltype(src)::type, false>(interpolate);
      });
  if (row.kernel != nullptr) return row;
  const bool narrowDepth = depth == kDepthIndexed || depth == kDepthPacked;
  if (wideDestination && IsWideSource(source) && !trueColour && (copy || !narrowDepth))
    return ChooseIfFits<Bytes8, Wide8, false>(true, destination, colour, palette);
  return {};
}

}  // namespace tessera
