#include "effects/geometric/swirl-kernels.h"

#include <optional>

#include "compositing/bilinear.h"
#include "compositing/pixel-formats.h"
#include "compositing/resample-dispatch.h"
#include "compositing/resample-spans.h"
#include "effects/geometric/source-palette-lanes.h"
#include "effects/geometric/swirl-span-walk.h"
#include "effects/geometric/swirl-twist.h"
#include "interface/palette-lookup.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr std::int32_t kNoCoverage = 0;  // a sampled coverage of 0 leaves the pixel alone

// The destination offset (dx, dy) from the centre turned by table index k:
//   SX = dx cos k - dy sin k,  SY = dx sin k + dy cos k   (table entries are 256 = 1.0)
// sampled at column SX >> 8 and row SY >> 8 from the centre pixels. Outside the source
// box, or on a sample pixel whose coverage is not above the transparent threshold, the
// coverage is 0. Bilinear sampling weighs the right and lower neighbours by SX & 255 and
// SY & 255; the box keeps them inside the views.
template <class Src, bool kInterpolate>
std::int32_t SampleTwisted(const SwirlFrame& f, std::int32_t dx, std::int32_t dy, std::int32_t k, Rgb* colour) {
  const std::int32_t cosK = f.tables->cos[k];
  const std::int32_t sinK = f.tables->sin[k];
  const std::int32_t sx = Sub32(Mul32(dx, cosK), Mul32(dy, sinK));
  const std::int32_t sy = Add32(Mul32(dx, sinK), Mul32(dy, cosK));
  const std::int32_t column = sx >> kTableShift;
  const std::int32_t row = sy >> kTableShift;
  const Rect& s = f.source;
  if (column < s.left || column >= s.right || row < s.top || row >= s.bottom) return kNoCoverage;
  const std::uint8_t* a = f.alpha.centre + row * f.alpha.down + column * f.alpha.right;
  if (a[0] <= f.transparentThreshold) return kNoCoverage;
  const std::uint8_t* c = f.colour.centre + row * f.colour.down + column * f.colour.right;
  if constexpr (kInterpolate) {
    const BilinearWeights w = BilinearWeightsOf(sx & kFractionMask, sy & kFractionMask);
    *colour = SampleBilinear<Src>(c, f.colour.right, f.colour.down, w, f.palette);
    return SampleBilinearByte(a, f.alpha.right, f.alpha.down, w);
  } else {
    *colour = Src::Load(c, f.palette);
    return a[0];
  }
}

// Walks a quadrant top row first, left to right, with its twist; `pixel` receives the
// destination pixel, the alpha plane's pixel (none without planes), the offset from the
// centre and the table index.
template <class Pixel>
void WalkQuadrant(const SwirlFrame& f, const SwirlPart& part, Pixel&& pixel) {
  ErrorCode error = kOk;
  std::uint8_t* top = part.destination->TopRow(&error);
  if (error != kOk || top == nullptr) return;
  std::uint8_t* planeTop = nullptr;
  std::ptrdiff_t planePixel = 0, planeDown = 0;
  if (part.alphaPlane != nullptr) {
    planeTop = part.alphaPlane->TopRow(&error);
    if (error != kOk || planeTop == nullptr) return;
    planePixel = part.alphaPlane->bytesPerPixel;
    planeDown = part.alphaPlane->negRowBytes;
  }
  const Rect& b = part.destination->bounds;
  const std::ptrdiff_t dPixel = part.destination->bytesPerPixel;
  const std::ptrdiff_t dDown = part.destination->negRowBytes;
  QuadrantTwist twist(f.swirlAngle, f.halfWidth, f.halfHeight, Abs32(Sub32(b.top, f.cy)), part.ys);
  const std::int32_t columnDistance = Abs32(Sub32(b.left, f.cx));
  for (std::int32_t y = 0; y < b.height; ++y) {
    twist.BeginRow(columnDistance, part.xs);
    const std::int32_t dy = Sub32(Add32(b.top, y), f.cy);
    std::uint8_t* dRow = top + y * dDown;
    std::uint8_t* planeRow = planeTop != nullptr ? planeTop + y * planeDown : nullptr;
    for (std::int32_t x = 0; x < b.width; ++x) {
      pixel(dRow + x * dPixel, planeRow != nullptr ? planeRow + x * planePixel : nullptr,
            Sub32(Add32(b.left, x), f.cx), dy, twist.Index());
      twist.NextColumn();
    }
    twist.NextRow();
  }
}

// Slot 11: the sampled colour written or blended by the sampled coverage.
template <class Dst, class Src, bool kInterpolate>
void BlendQuadrant(const SwirlFrame& f, const SwirlPart& part) {
  NoteKernelTier(KernelTierKind::kPlain);
  WalkQuadrant(f, part, [&f](std::uint8_t* d, std::uint8_t*, std::int32_t dx, std::int32_t dy, std::int32_t k) {
    Rgb c{};
    const std::int32_t coverage = SampleTwisted<Src, kInterpolate>(f, dx, dy, k, &c);
    CompositeThresholded<Dst>(d, c, coverage, f.blendLevel, f.opaqueThreshold, kNoCoverage, f.palette);
  });
}

// Slot 12: every pixel's coverage into the alpha plane; where it is not 0, the colour.
template <class Src, bool kInterpolate>
void PlaneQuadrant(const SwirlFrame& f, const SwirlPart& part) {
  NoteKernelTier(KernelTierKind::kPlain);
  WalkQuadrant(f, part, [&f](std::uint8_t* d, std::uint8_t* a, std::int32_t dx, std::int32_t dy, std::int32_t k) {
    Rgb c{};
    const std::int32_t coverage = SampleTwisted<Src, kInterpolate>(f, dx, dy, k, &c);
    a[0] = static_cast<std::uint8_t>(coverage);
    if (coverage != kNoCoverage) StoreBytes(d, c);
  });
}

// Slot 11 in spans; the per-pixel kernel where the spans' range does not hold.
template <class Dst, class Src, bool kInterpolate>
void BlendQuadrantSpans(const SwirlFrame& f, const SwirlPart& part) {
  ResampleSink<Dst> sink(part.destination->bytesPerPixel, f.palette, f.blendLevel, f.opaqueThreshold, kNoCoverage);
  const SourcePaletteLanes<Src> palette(f.palette);
  bool drawn = false;
  WithLaneReader<Src>(static_cast<std::int32_t>(f.colour.right), palette.table, [&](const auto& read) {
    // Plain samples of the packed lanes straight into a destination of four-byte lanes.
    std::optional<lanes::AlphaRule> covered;
    if constexpr (!kInterpolate && ResampleSink<Dst>::kTakesCoveredLanes)
      covered = sink.CoveredRule(f.transparentThreshold);
    drawn = WalkTwistedSpans<kInterpolate>(f, part, read, covered.has_value(),
                                           [&](std::uint8_t* d, std::uint8_t*, std::int32_t n, SpanSamples& s) {
                                             if constexpr (!kInterpolate && ResampleSink<Dst>::kTakesCoveredLanes) {
                                               if (s.sources != nullptr)
                                                 return BlendPackedPlainAvx2(*s.sources, *s.positions, *covered, d, n,
                                                                             s.colour);
                                             }
                                             sink.Composite(d, s.colour, s.coverage, n);
                                           });
  });
  if (!drawn) BlendQuadrant<Dst, Src, kInterpolate>(f, part);
}

// Slot 12 in spans; the per-pixel kernel where the spans' range does not hold.
template <class Src, bool kInterpolate>
void PlaneQuadrantSpans(const SwirlFrame& f, const SwirlPart& part) {
  ResamplePlaneSink sink(part.destination->bytesPerPixel, part.alphaPlane->bytesPerPixel, kNoCoverage);
  const SourcePaletteLanes<Src> palette(f.palette);
  bool drawn = false;
  WithLaneReader<Src>(static_cast<std::int32_t>(f.colour.right), palette.table, [&](const auto& read) {
    drawn = WalkTwistedSpans<kInterpolate>(f, part, read, /*lanesCovered=*/false,
                                           [&](std::uint8_t* d, std::uint8_t* a, std::int32_t n, const SpanSamples& s) {
                                             sink.Write(d, a, s.colour, s.coverage, n);
                                           });
  });
  if (!drawn) PlaneQuadrant<Src, kInterpolate>(f, part);
}

// Slot 11's rows and slot 12's rows on the resampling group's format list.
struct BlendRows {
  using Kernel = SwirlKernel;
  template <class Dst, class Src, bool kInterpolate, KernelPath kPath, bool>
  static constexpr SwirlKernel Of() {
    return kPath == KernelPath::kPlain ? &BlendQuadrant<Dst, Src, kInterpolate>
                                       : &BlendQuadrantSpans<Dst, Src, kInterpolate>;
  }
};
struct PlaneRows {
  using Kernel = SwirlKernel;
  template <class, class Src, bool kInterpolate, KernelPath kPath, bool>
  static constexpr SwirlKernel Of() {
    return kPath == KernelPath::kPlain ? &PlaneQuadrant<Src, kInterpolate> : &PlaneQuadrantSpans<Src, kInterpolate>;
  }
};
constexpr auto kBlendRows = ResampleTable<BlendRows, ResamplePair>();
constexpr auto kPlaneRows = ResampleTable<PlaneRows, PlanePair>();
static_assert(KeysInOrder(kBlendRows) && KeysInOrder(kPlaneRows), "every key of the format list has its row");

}  // namespace

SwirlKernelRow SelectSwirlKernel(bool interpolate, const PixelView& destination, const PixelView& colour,
                                 const InversePalette* palette, KernelPath path) {
  return ResampleRowOf(kBlendRows, ResampleFormatOf(destination, colour), interpolate, path, destination, colour,
                       palette);
}

SwirlKernelRow SelectSwirlPlaneKernel(bool interpolate, const PixelView& colourPlane, const PixelView& colour,
                                      const InversePalette* palette, KernelPath path) {
  return ResampleRowOf(kPlaneRows, ResampleFormatOf(colourPlane, colour), interpolate, path, colourPlane, colour,
                       palette);
}

}  // namespace tessera
