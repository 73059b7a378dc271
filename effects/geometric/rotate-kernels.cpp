#include "effects/geometric/rotate-kernels.h"

#include "compositing/resample-dispatch.h"
#include "effects/geometric/rotate-plain-kernels.h"
#include "effects/geometric/rotate-span-kernels.h"

namespace tessera {
namespace {

// Render: the span kernels for blend levels they draw, else the plain per-pixel walk (the
// sink would composite each pixel alone, after sampling them all).
template <class Dst, class Src, bool kInterpolate>
void DrawTurnedFrame(const TurnFrame& f, PixelView& part) {
  if (!SpanLevel(f.blendLevel)) return DrawTurned<Dst, Src, kInterpolate>(f, part);
  DrawTurnedSpans<Dst, Src, kInterpolate>(f, part);
}

struct MakeTurn {
  bool interpolate;
  KernelPath kernels;
  template <class Dst, class Src>
  TurnKernelChoice operator()(PolicyTag<Dst>, PolicyTag<Src>) const {
    const bool plain = kernels == KernelPath::kPlain;
    if (interpolate)
      return {plain ? &DrawTurned<Dst, Src, true> : &DrawTurnedFrame<Dst, Src, true>, Src::kName, Dst::kName, true};
    return {plain ? &DrawTurned<Dst, Src, false> : &DrawTurnedFrame<Dst, Src, false>, Src::kName, Dst::kName, false};
  }
};

struct MakeTurnPlanes {
  bool interpolate;
  KernelPath kernels;
  template <class Dst, class Src>
  TurnPlaneKernelChoice operator()(PolicyTag<Dst>, PolicyTag<Src>) const {
    const bool plain = kernels == KernelPath::kPlain;
    if (interpolate)
      return {plain ? &DrawTurnedPlanes<Src, true> : &DrawTurnedPlaneSpans<Src, true>, Src::kName, true};
    return {plain ? &DrawTurnedPlanes<Src, false> : &DrawTurnedPlaneSpans<Src, false>, Src::kName, false};
  }
};

}  // namespace

TurnKernelChoice SelectTurnKernel(bool interpolate, const PixelView& destination, const PixelView& colour,
                                  const InversePalette* palette, KernelPath kernels) {
  return SelectResampleRow<TurnKernelChoice>(destination, colour, palette, MakeTurn{interpolate, kernels});
}

TurnPlaneKernelChoice SelectTurnPlaneKernel(bool interpolate, const PixelView& colourPlane,
                                            const PixelView& colour, const InversePalette* palette,
                                            KernelPath kernels) {
  return SelectPlaneRow<TurnPlaneKernelChoice>(colourPlane, colour, palette, MakeTurnPlanes{interpolate, kernels});
}

}  // namespace tessera
