#include "effects/texture/seurat-kernels.h"

#include <cstddef>
#include <type_traits>

#include "interface/kernel-dispatch.h"
#include "interface/kernel-families.h"
#include "interface/palette-lookup.h"
#include "interface/pixel-formats.h"

namespace tessera {
namespace {

constexpr std::uint8_t kDotCoverage = 255;

// Byte offsets of a shape's pixels from the pixel that carries it in a view: right by the
// pixel size, down by the negative row step (rows are stored bottom-up).
void DotOffsets(const DotShape& shape, const PixelView& view, std::ptrdiff_t (&offsets)[kMaxDotPixels]) {
  for (int i = 0; i < shape.count; ++i) {
    offsets[i] = static_cast<std::ptrdiff_t>(shape.pixels[i].h) * view.bytesPerPixel +
                 static_cast<std::ptrdiff_t>(shape.pixels[i].v) * view.negRowBytes;
  }
}

// The shape needs no bounds tests: the parts were cut from an update rectangle shrunk by the
// shape's reach, so every dot pixel lies inside the rectangle the host passed.
template <class Dst, class Src, bool kMarksAlphaPlane>
void PaintDots(const DotArgs& k) {
  PlasmaTexture& t = *k.texture;
  if (t.cells == nullptr) return;
  const KernelArgs parts{k.destination, k.colour, k.alpha, nullptr, k.palette,
                         kOpaqueLevel,  0,        k.transparentThreshold};
  PartWalk w;
  if (!w.Start(parts)) return;
  std::uint8_t* marks = nullptr;
  std::int32_t marksStep = 0, marksBack = 0;
  std::ptrdiff_t markOffsets[kMaxDotPixels] = {};
  if constexpr (kMarksAlphaPlane) {
    std::int32_t error = kOk;
    marks = k.alphaPlane->TopRow(&error);
    if (error != kOk || marks == nullptr) return;
    marksStep = k.alphaPlane->bytesPerPixel;
    marksBack = k.alphaPlane->backStep;
    DotOffsets(*k.shape, *k.alphaPlane, markOffsets);
  }
  std::ptrdiff_t offsets[kMaxDotPixels] = {};
  DotOffsets(*k.shape, *k.destination, offsets);
  const int dotPixels = k.shape->count;

  PlacePlasmaLayers(t.layers, t.cos, *k.alpha);
  for (std::int32_t y = 0; y < w.height; ++y) {
    if (y != 0) PlasmaNextRow(t.layers);
    for (std::int32_t x = 0; x < w.width; ++x) {
      if (w.a[0] > k.transparentThreshold && PlasmaAnySet(t.layers, t.cells)) {
        const Rgb c = Src::Load(w.c, k.palette);
        for (int i = 0; i < dotPixels; ++i) {
          Dst::Store(w.d + offsets[i], c, k.palette);
          if constexpr (kMarksAlphaPlane) marks[markOffsets[i]] = kDotCoverage;
        }
      }
      PlasmaStep(t.layers);
      w.Advance(1);
      if constexpr (kMarksAlphaPlane) marks += marksStep;
    }
    w.NextRow();
    if constexpr (kMarksAlphaPlane) marks += marksBack;
  }
}

// Calls pick(Src{}) with the source policy of a colour view's kind.
template <class Pick>
DotKernelChoice WithSourcePolicy(SourceKind source, Pick&& pick) {
  switch (source) {
    case SourceKind::kPal8: return pick(SourcePal8{});
    case SourceKind::k555: return pick(Source555{});
    case SourceKind::kWide8: return pick(SourceBytes<kFullPrecision>{});
    case SourceKind::kWide5: return pick(SourceBytes<kPackedPrecision>{});
    case SourceKind::kNone: break;
  }
  return {};
}

template <class Dst, class Src>
DotKernelChoice DestinationRow() {
  if constexpr (Dst::kBits != Src::kBits) {
    return {};
  } else {
    return {&PaintDots<Dst, Src, false>, Src::kName, Dst::kName};
  }
}

// Wide bytes at 5-bit precision are packed as red << 10 | green << 5 | blue as they are;
// a 5-5-5 pixel is repacked from its fields.
template <class Src>
DotKernelChoice WithDestination(DestKind dest) {
  using Packed = std::conditional_t<std::is_same_v<Src, SourceBytes<kPackedPrecision>>, Dest555Unmasked, Dest555>;
  switch (dest) {
    case DestKind::kPal8: return DestinationRow<DestPal8, Src>();
    case DestKind::k555: return DestinationRow<Packed, Src>();
    case DestKind::kWide: return DestinationRow<DestBytes<Src::kBits>, Src>();
    case DestKind::kNone: break;
  }
  return {};
}

}  // namespace

DotKernelChoice SelectDotKernel(const PixelView& colour, const PixelView& destination,
                                const InversePalette* palette) {
  if (!ColourDepthDrawn(colour.depth)) return {};
  const SourceKind source = SourceKindOf(colour);
  const DestKind dest = DestKindOf(destination);
  if ((source == SourceKind::kPal8 || dest == DestKind::kPal8) && !PaletteReady(palette)) return {};
  return WithSourcePolicy(source, [dest](auto policy) { return WithDestination<decltype(policy)>(dest); });
}

DotKernelChoice SelectPlaneDotKernel(const PixelView& colour, const PixelView& colourPlane,
                                     const InversePalette* palette) {
  if (!ColourDepthDrawn(colour.depth) || DestKindOf(colourPlane) != DestKind::kWide) return {};
  const SourceKind source = SourceKindOf(colour);
  if (source == SourceKind::kPal8 && !PaletteReady(palette)) return {};
  return WithSourcePolicy(source, [](auto policy) -> DotKernelChoice {
    using Src = decltype(policy);
    return {&PaintDots<DestBytes<Src::kBits>, Src, true>, Src::kName, "plane"};
  });
}

}  // namespace tessera
