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
  // The blend level comes with the frame, after the kernel was chosen, so it is tested here once
  // per call. Both paths take the same template arguments, so formats and interpolation stay as
  // selected.
  if (!SpanLevel(f.blendLevel)) return DrawTurned<Dst, Src, kInterpolate>(f, part);
  DrawTurnedSpans<Dst, Src, kInterpolate>(f, part);
}

// Render's rows and RenderPlanes' rows on the resampling group's format list.
struct TurnRows {
  using Kernel = TurnKernel;
  template <class Dst, class Src, bool kInterpolate, KernelPath kPath, bool>
  static constexpr TurnKernel Of() {
    return kPath == KernelPath::kPlain ? &DrawTurned<Dst, Src, kInterpolate> : &DrawTurnedFrame<Dst, Src, kInterpolate>;
  }
};
struct TurnPlaneRows {
  using Kernel = TurnPlaneKernel;
  template <class, class Src, bool kInterpolate, KernelPath kPath, bool>
  static constexpr TurnPlaneKernel Of() {
    return kPath == KernelPath::kPlain ? &DrawTurnedPlanes<Src, kInterpolate>
                                       : &DrawTurnedPlaneSpans<Src, kInterpolate>;
  }
};
constexpr auto kTurnRows = ResampleTable<TurnRows, ResamplePair>();
constexpr auto kTurnPlaneRows = ResampleTable<TurnPlaneRows, PlanePair>();
static_assert(KeysInOrder(kTurnRows) && KeysInOrder(kTurnPlaneRows), "every key of the format list has its row");

}  // namespace

TurnKernelRow SelectTurnKernel(bool interpolate, const PixelView& destination, const PixelView& colour,
                               const InversePalette* palette, KernelPath kernels) {
  return ResampleRowOf(kTurnRows, ResampleFormatOf(destination, colour), interpolate, kernels, destination, colour,
                       palette);
}

TurnPlaneKernelRow SelectTurnPlaneKernel(bool interpolate, const PixelView& colourPlane, const PixelView& colour,
                                         const InversePalette* palette, KernelPath kernels) {
  return ResampleRowOf(kTurnPlaneRows, ResampleFormatOf(colourPlane, colour), interpolate, kernels, colourPlane, colour,
                       palette);
}

}  // namespace tessera
