#include "effects/geometric/rotate-kernels.h"

#include <cstddef>

#include "interface/bilinear.h"
#include "interface/pixel-formats.h"
#include "interface/resample-dispatch.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr int kPositionShift = 8;  // 1/256 pixel

// The sprite under a source position: coverage and colour, or nothing outside the alpha
// part. Bilinear samples need the right and lower neighbours, so they stop one column and
// one row short of its edges. The colour part is never read beyond its own size either.
template <class Src, bool kInterpolate>
class TurnedSampler {
 public:
  bool Start(const TurnFrame& f) {
    ErrorCode ae = kOk, ce = kOk;
    alpha_ = f.alpha->TopRow(&ae);
    colour_ = f.colour->TopRow(&ce);
    if (ae != kOk || ce != kOk || alpha_ == nullptr || colour_ == nullptr) return false;
    const std::int32_t margin = kInterpolate ? 1 : 0;
    const Rect& a = f.alpha->bounds;
    const Rect& c = f.colour->bounds;
    columns_ = (a.width < c.width ? a.width : c.width) - margin;
    rows_ = (a.height < c.height ? a.height : c.height) - margin;
    alphaRight_ = f.alpha->bytesPerPixel;
    alphaDown_ = f.alpha->negRowBytes;
    colourRight_ = f.colour->bytesPerPixel;
    colourDown_ = f.colour->negRowBytes;
    palette_ = f.palette;
    return true;
  }

  // Answers false outside; else the coverage (0..255) and the colour in Src's precision.
  bool At(std::int32_t u, std::int32_t v, std::int32_t& coverage, Rgb& colour) const {
    const std::int32_t x = u >> kPositionShift, y = v >> kPositionShift;
    if (x < 0 || x >= columns_ || y < 0 || y >= rows_) return false;
    const std::uint8_t* a = alpha_ + static_cast<std::ptrdiff_t>(y) * alphaDown_ +
                            static_cast<std::ptrdiff_t>(x) * alphaRight_;
    const std::uint8_t* c = colour_ + static_cast<std::ptrdiff_t>(y) * colourDown_ +
                            static_cast<std::ptrdiff_t>(x) * colourRight_;
    if constexpr (kInterpolate) {
      const BilinearWeights w = BilinearWeightsOf(u & kFractionMask, v & kFractionMask);
      coverage = SampleBilinearByte(a, alphaRight_, alphaDown_, w);
      colour = SampleBilinear<Src>(c, colourRight_, colourDown_, w, palette_);
    } else {
      coverage = a[0];
      colour = Src::Load(c, palette_);
    }
    return true;
  }

 private:
  const std::uint8_t* alpha_ = nullptr;
  const std::uint8_t* colour_ = nullptr;
  std::int32_t columns_ = 0, rows_ = 0;
  std::ptrdiff_t alphaRight_ = 0, alphaDown_ = 0, colourRight_ = 0, colourDown_ = 0;
  const InversePalette* palette_ = nullptr;
};

// Walks a part top row first, left to right: each row starts one row step after the
// previous row's start, each pixel one column step after its left neighbour (32-bit
// positions that wrap, never clamped). `visit(y, x, u, v)` gets the pixel's row and column
// in the part and its position.
template <class Visit>
void WalkPositions(const TurnFrame& f, std::int32_t width, std::int32_t height, Visit&& visit) {
  std::int32_t rowU = f.u, rowV = f.v;
  for (std::int32_t y = 0; y < height; ++y) {
    std::int32_t u = rowU, v = rowV;
    for (std::int32_t x = 0; x < width; ++x) {
      visit(y, x, u, v);
      u = Add32(u, f.colStepU);
      v = Add32(v, f.colStepV);
    }
    rowU = Add32(rowU, f.rowStepU);
    rowV = Add32(rowV, f.rowStepV);
  }
}

std::uint8_t* PixelAt(std::uint8_t* top, const PixelView& part, std::int32_t x, std::int32_t y) {
  return top + static_cast<std::ptrdiff_t>(y) * part.negRowBytes + static_cast<std::ptrdiff_t>(x) * part.bytesPerPixel;
}

template <class Dst, class Src, bool kInterpolate>
void DrawTurned(const TurnFrame& f, PixelView& part) {
  static_assert(Dst::kBits == Src::kBits, "source and destination share a precision");
  TurnedSampler<Src, kInterpolate> sampler;
  ErrorCode error = kOk;
  std::uint8_t* top = part.TopRow(&error);
  if (error != kOk || top == nullptr || !sampler.Start(f)) return;
  WalkPositions(f, part.bounds.width, part.bounds.height,
                [&](std::int32_t y, std::int32_t x, std::int32_t u, std::int32_t v) {
                  std::int32_t coverage = 0;
                  Rgb colour{};
                  if (!sampler.At(u, v, coverage, colour)) return;
                  CompositeThresholded<Dst>(PixelAt(top, part, x, y), colour, coverage, f.blendLevel,
                                            f.opaqueThreshold, f.transparentThreshold, f.palette);
                });
}

template <class Src, bool kInterpolate>
void DrawTurnedPlanes(const TurnFrame& f, PixelView& colourPart, PixelView& alphaPart) {
  TurnedSampler<Src, kInterpolate> sampler;
  ErrorCode ce = kOk, ae = kOk;
  std::uint8_t* colourTop = colourPart.TopRow(&ce);
  std::uint8_t* alphaTop = alphaPart.TopRow(&ae);
  if (ce != kOk || ae != kOk || colourTop == nullptr || alphaTop == nullptr || !sampler.Start(f)) return;
  const std::int32_t width = colourPart.bounds.width < alphaPart.bounds.width ? colourPart.bounds.width
                                                                               : alphaPart.bounds.width;
  const std::int32_t height = colourPart.bounds.height < alphaPart.bounds.height ? colourPart.bounds.height
                                                                                  : alphaPart.bounds.height;
  WalkPositions(f, width, height, [&](std::int32_t y, std::int32_t x, std::int32_t u, std::int32_t v) {
    std::int32_t coverage = 0;
    Rgb colour{};
    const bool inside = sampler.At(u, v, coverage, colour);
    PixelAt(alphaTop, alphaPart, x, y)[0] = static_cast<std::uint8_t>(inside ? coverage : 0);
    if (inside && coverage > f.transparentThreshold) StoreBytes(PixelAt(colourTop, colourPart, x, y), colour);
  });
}

// --- choice ----------------------------------------------------------------------------

struct MakeTurn {
  bool interpolate;
  template <class Dst, class Src>
  TurnKernelChoice operator()(PolicyTag<Dst>, PolicyTag<Src>) const {
    if (interpolate) return {&DrawTurned<Dst, Src, true>, Src::kName, Dst::kName, true};
    return {&DrawTurned<Dst, Src, false>, Src::kName, Dst::kName, false};
  }
};

struct MakeTurnPlanes {
  bool interpolate;
  template <class Dst, class Src>
  TurnPlaneKernelChoice operator()(PolicyTag<Dst>, PolicyTag<Src>) const {
    if (interpolate) return {&DrawTurnedPlanes<Src, true>, Src::kName, true};
    return {&DrawTurnedPlanes<Src, false>, Src::kName, false};
  }
};

}  // namespace

TurnKernelChoice SelectTurnKernel(bool interpolate, const PixelView& destination, const PixelView& colour,
                                  const InversePalette* palette) {
  return SelectResampleRow<TurnKernelChoice>(destination, colour, palette, MakeTurn{interpolate});
}

TurnPlaneKernelChoice SelectTurnPlaneKernel(bool interpolate, const PixelView& colourPlane,
                                            const PixelView& colour, const InversePalette* palette) {
  return SelectPlaneRow<TurnPlaneKernelChoice>(colourPlane, colour, palette, MakeTurnPlanes{interpolate});
}

}  // namespace tessera
