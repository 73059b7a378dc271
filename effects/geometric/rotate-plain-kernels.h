// Rotate's plain kernels: every destination pixel of a part mapped back to its source
// position, tested against the sampled area and sampled on its own, then composited by the
// per-pixel rule (Render) or written to the two planes (RenderPlanes). They draw the blend
// levels the span kernels hand back, and are the reference the span kernels are held to.
#pragma once

#include <cstdint>

#include "compositing/bilinear.h"
#include "compositing/kernel-tier.h"
#include "compositing/pixel-formats.h"
#include "effects/geometric/rotate-turned-area.h"
#include "interface/wrapping.h"

namespace tessera {

// The sprite under a source position: coverage and colour, or nothing outside the area.
template <class Src, bool kInterpolate>
class TurnedSampler {
 public:
  bool Start(const TurnFrame& f) {
    palette_ = f.palette;
    return area_.Start(f, kInterpolate);
  }

  // Answers false outside; else the coverage (0..255) and the colour in Src's precision.
  bool At(std::int32_t u, std::int32_t v, std::int32_t& coverage, Rgb& colour) const {
    constexpr int kPositionShift = 8;  // 1/256 pixel
    const std::int32_t x = u >> kPositionShift, y = v >> kPositionShift;
    if (x < 0 || x >= area_.columns || y < 0 || y >= area_.rows) return false;
    const std::uint8_t* a = area_.AlphaAt(x, y);
    const std::uint8_t* c = area_.ColourAt(x, y);
    if constexpr (kInterpolate) {
      const BilinearWeights w = BilinearWeightsOf(u & kFractionMask, v & kFractionMask);
      coverage = SampleBilinearByte(a, area_.alphaRight, area_.alphaDown, w);
      colour = SampleBilinear<Src>(c, area_.colourRight, area_.colourDown, w, palette_);
    } else {
      coverage = a[0];
      colour = Src::Load(c, palette_);
    }
    return true;
  }

 private:
  TurnedArea area_;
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

template <class Dst, class Src, bool kInterpolate>
void DrawTurned(const TurnFrame& f, PixelView& part) {
  NoteKernelTier(KernelTierKind::kPlain);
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
  NoteKernelTier(KernelTierKind::kPlain);
  TurnedSampler<Src, kInterpolate> sampler;
  TurnedPlaneParts planes;
  if (!planes.Start(colourPart, alphaPart) || !sampler.Start(f)) return;
  WalkPositions(f, planes.width, planes.height, [&](std::int32_t y, std::int32_t x, std::int32_t u, std::int32_t v) {
    std::int32_t coverage = 0;
    Rgb colour{};
    const bool inside = sampler.At(u, v, coverage, colour);
    PixelAt(planes.alphaTop, alphaPart, x, y)[0] = static_cast<std::uint8_t>(inside ? coverage : 0);
    if (inside && coverage > f.transparentThreshold) StoreBytes(PixelAt(planes.colourTop, colourPart, x, y), colour);
  });
}

}  // namespace tessera
