#include "effects/pattern/lineskip-kernels.h"

#include <cstring>
#include <type_traits>

#include "compositing/kernel-dispatch.h"
#include "compositing/span-kernels.h"
#include "effects/pattern/lineskip-plane-rows.h"
#include "effects/pattern/pass-through.h"
#include "interface/palette-lookup.h"

namespace tessera {
namespace {

// Drawn rows show the sprite's own colours.
struct KeepColour : PassThroughSpan {
  void BeginRow(std::int32_t) {}
  Rgb operator()(Rgb c, std::int32_t) const { return c; }
};

// Rows first .. first + count - 1 of a part, in the part's coordinates.
Rect RowsOf(const PixelView& part, std::int32_t first, std::int32_t count) {
  const Rect& b = part.bounds;
  return Rect(b.left, b.top + first, b.right, b.top + first + count);
}

// Indices on both sides, one byte per pixel in every part: each drawn row in one pass, the
// palette's lanes made once a frame (a span walk per band made them once per band, which a
// pattern of narrow bands paid many times a frame). Answers whether it drew.
bool DrawIndexLines(const KernelArgs& k, const LinePattern& p, std::int32_t top) {
  using Pass = OnePass<DestPal8, SourcePal8>;
  PartWalk w;
  if (!SpanLevel(k.blendLevel) || !w.Start(k) || !Pass::Fits(w)) return false;
  Lane paletteLanes[InversePalette::kMaxEntries];
  lanes::PaletteLanes(*k.palette, paletteLanes);
  const SpanContext context{BestLaneIsa(), w.dStep, w.cStep, k.palette, paletteLanes};
  NoteKernelTier(KernelTierKind::kOnePass, context.isa);
  const lanes::AlphaRule rule = PerPixelAlphaRule(k);
  std::int32_t row = 0;  // the walk's row
  const auto skip = [](std::int32_t, std::int32_t) {};
  const auto draw = [&](std::int32_t first, std::int32_t count) {
    for (; row < first + count; ++row) {
      if (row >= first) Pass::Draw(context, KeepColour::kOp, rule, w.d, w.c, w.a, w.width);
      w.Advance(w.width);
      w.NextRow();
    }
  };
  ForEachBand(p, top, w.height, skip, draw);
  return true;
}

// Skipped rows are stepped over whole; each drawn band is a sub-view of every part drawn by
// the per-pixel span walker.
template <class Dst, class Src>
void DrawLines(const KernelArgs& k, const LinePattern& p, std::int32_t top) {
  if constexpr (std::is_same_v<Dst, DestPal8> && std::is_same_v<Src, SourcePal8>) {
    if (DrawIndexLines(k, p, top)) return;
  }
  KeepColour rule;
  const auto skip = [](std::int32_t, std::int32_t) {};
  const auto draw = [&](std::int32_t first, std::int32_t count) {
    PixelView destination(*k.destination, RowsOf(*k.destination, first, count));
    PixelView colour(*k.colour, RowsOf(*k.colour, first, count));
    PixelView alpha(*k.alpha, RowsOf(*k.alpha, first, count));
    KernelArgs band = k;
    band.destination = &destination;
    band.colour = &colour;
    band.alpha = &alpha;
    PassThroughPerPixel<Dst, Src>(band, rule);
  };
  ForEachBand(p, top, k.destination->bounds.height, skip, draw);
}

using Row = KernelRow<LineSkipKernel>;

constexpr std::int32_t kAnyOtherKey = -1;

template <class Dst, class Src>
constexpr Row RowOf(std::int32_t key) {
  static_assert(kSpanKernel<Dst, Src, KeepColour>, "every row is drawn by the span walkers");
  return PolicyRow<LineSkipKernel, Dst, Src>(key, &DrawLines<Dst, Src>,
                                             RowName<Family::kPerPixel, Dst, Src>::kText.data());
}

// Every other key reads and writes three bytes blended in 8-bit channels, which only views
// of 3 or more bytes per pixel have room for.
constexpr Row kKernels[] = {
    RowOf<DestPal8, SourcePal8>(0x08),
    RowOf<Dest555, Source555>(0x10),
    RowOf<DestPal8, SourceBytes<kFullPrecision>>(0x88),
    RowOf<Dest555, SourceBytes<kPackedPrecision>>(0x90),
    RowOf<DestBytes<kFullPrecision>, SourceBytes<kFullPrecision>>(kAnyOtherKey),
};

bool NamedKey(std::int32_t key) {
  for (const Row& row : kKernels)
    if (row.key == key) return true;
  return false;
}

// --- the plane render ------------------------------------------------------------------

// Byte 0 of every pixel of `plane`: the coverage of `alpha` (same size), or 0 without one.
void WriteCoverage(PixelView& plane, PixelView* alpha) {
  std::int32_t planeError = kOk, alphaError = kOk;
  std::uint8_t* p = plane.TopRow(&planeError);
  const std::uint8_t* a = alpha != nullptr ? alpha->TopRow(&alphaError) : nullptr;
  if (planeError != kOk || p == nullptr || (alpha != nullptr && (alphaError != kOk || a == nullptr))) return;
  const auto width = static_cast<std::size_t>(plane.bounds.width);
  // Rows of one byte a pixel on both sides are copied or cleared whole.
  const bool bytes = plane.bytesPerPixel == 1 && (alpha == nullptr || alpha->bytesPerPixel == 1);
  for (std::int32_t y = 0; y < plane.bounds.height && bytes; ++y) {
    if (a != nullptr) {
      std::memcpy(p, a, width);
      a -= static_cast<std::ptrdiff_t>(alpha->rowBytes);
    } else {
      std::memset(p, 0, width);
    }
    p -= static_cast<std::ptrdiff_t>(plane.rowBytes);
  }
  for (std::int32_t y = 0; y < plane.bounds.height && !bytes; ++y) {
    for (std::int32_t x = 0; x < plane.bounds.width; ++x) {
      p[0] = a != nullptr ? a[0] : 0;
      p += plane.bytesPerPixel;
      if (a != nullptr) a += alpha->bytesPerPixel;
    }
    p += plane.backStep;
    if (a != nullptr) a += alpha->backStep;
  }
}

bool HasPixels(PixelView& view) {
  std::int32_t error = kOk;
  return view.TopRow(&error) != nullptr && error == kOk;
}

// Skipped bands clear the alpha plane and leave the colour plane; drawn bands copy the
// coverage and write the colour of every pixel above the transparent threshold unblended.
template <class Src>
void DrawPlaneLines(const PlaneParts& parts, const LinePattern& p, std::int32_t top) {
  if (!HasPixels(*parts.colourPlane) || !HasPixels(*parts.alphaPlane) || !HasPixels(*parts.colour) ||
      !HasPixels(*parts.alpha))
    return;
  KeepColour rule;
  // Planes of lanes take the span walkers in place; the others PlaneRows, made once a frame.
  const bool lanePlane = !WideButNotLanes(*parts.colourPlane);
  const PlaneRows<Src> rows(lanePlane ? nullptr : parts.palette);
  const auto skip = [&](std::int32_t first, std::int32_t count) {
    PixelView alphaPlane(*parts.alphaPlane, RowsOf(*parts.alphaPlane, first, count));
    WriteCoverage(alphaPlane, nullptr);
  };
  const auto draw = [&](std::int32_t first, std::int32_t count) {
    PixelView colourPlane(*parts.colourPlane, RowsOf(*parts.colourPlane, first, count));
    PixelView alphaPlane(*parts.alphaPlane, RowsOf(*parts.alphaPlane, first, count));
    PixelView colour(*parts.colour, RowsOf(*parts.colour, first, count));
    PixelView alpha(*parts.alpha, RowsOf(*parts.alpha, first, count));
    WriteCoverage(alphaPlane, &alpha);
    // The copy family reads only the transparent threshold.
    const KernelArgs band{&colourPlane, &colour, &alpha, nullptr, parts.palette, kOpaqueLevel, kOpaqueLevel,
                          parts.transparentThreshold};
    if (lanePlane) return SpanCopyFamily<Src>(band, rule);
    NoteKernelTier(KernelTierKind::kConvertedSpans, BestLaneIsa());
    rows.Draw(band);
  };
  ForEachBand(p, top, parts.colourPlane->bounds.height, skip, draw);
}

constexpr std::int32_t kAnyDepth = 0;
constexpr int kPlaneSourceShift = 8;  // a plane row's key: source kind << 8 | plane depth

constexpr std::int32_t PlaneKey(SourceKind source, std::int32_t planeDepth) {
  return static_cast<std::int32_t>(source) << kPlaneSourceShift | planeDepth;
}

using PlaneRow = KernelRow<LinePlaneKernel>;

template <class Src>
constexpr PlaneRow PlaneRowOf(SourceKind source, std::int32_t planeDepth) {
  static_assert(kSpanKernel<DestBytes<Src::kBits>, Src, KeepColour>, "planes are drawn by the span walkers");
  return PolicyRow<LinePlaneKernel, DestBytes<Src::kBits>, Src>(
      PlaneKey(source, planeDepth), &DrawPlaneLines<Src>, RowName<Family::kCopy, DestBytes<Src::kBits>, Src>::kText.data());
}

// Wide colours are copied byte for byte, whatever their precision.
constexpr PlaneRow kPlaneKernels[] = {
    PlaneRowOf<SourceBytes<kFullPrecision>>(SourceKind::kWide8, kAnyDepth),
    PlaneRowOf<SourceBytes<kFullPrecision>>(SourceKind::kWide5, kAnyDepth),
    PlaneRowOf<SourcePal8>(SourceKind::kPal8, 8),
    PlaneRowOf<Source555>(SourceKind::k555, 16),
};

constexpr std::int32_t kPlaneColourBytes = 3;  // blue, green, red
constexpr std::int32_t kCoverageBytes = 1;

}  // namespace

LineSkipKernel SelectLineSkipKernel(std::int32_t key, std::int32_t colourBytesPerPixel,
                                    std::int32_t destinationBytesPerPixel, const InversePalette* palette) {
  const bool named = NamedKey(key);
  for (const Row& row : kKernels) {
    if (row.key != key && (named || row.key != kAnyOtherKey)) continue;
    return row.Fits(colourBytesPerPixel, destinationBytesPerPixel, palette) ? row.kernel : nullptr;
  }
  return nullptr;
}

LinePlaneKernel SelectLinePlaneKernel(const PixelView& colour, const PixelView& colourPlane,
                                      const PixelView& alphaPlane, const InversePalette* palette) {
  if (colourPlane.bytesPerPixel < kPlaneColourBytes || alphaPlane.bytesPerPixel < kCoverageBytes) return nullptr;
  const SourceKind source = SourceKindOf(colour);
  for (const PlaneRow& row : kPlaneKernels) {
    if (row.key != PlaneKey(source, kAnyDepth) && row.key != PlaneKey(source, colourPlane.depth)) continue;
    return row.Fits(colour.bytesPerPixel, colourPlane.bytesPerPixel, palette) ? row.kernel : nullptr;
  }
  return nullptr;
}

}  // namespace tessera
