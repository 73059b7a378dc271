// Swirl's two renders: advance the timeline, set up the frame's twist and centres, cut the
// destination (or the colour plane) into four quadrants at its centre and twist each.
#include "effects/geometric/swirl.h"

#include "compositing/lanes/instruction-set.h"
#include "compositing/place-sprite.h"
#include "compositing/resample-dispatch.h"
#include "effects/geometric/sampling-decision.h"
#include "effects/geometric/swirl-kernels.h"
#include "effects/geometric/swirl-packed-source.h"
#include "effects/geometric/swirl-twist.h"
#include "effects/geometric/visible-area.h"

namespace tessera {
namespace {

constexpr int kQuadrants = 4;

// The samples a view can give, as offsets from its centre pixel (column width >> 1, row
// height >> 1); with `neighbours` the last column and row only serve as neighbours.
Rect SampleBox(const Rect& bounds, bool neighbours) {
  const std::int32_t reach = neighbours ? 1 : 0;
  const std::int32_t left = Neg32(bounds.width >> 1);
  const std::int32_t top = Neg32(bounds.height >> 1);
  return Rect(left, top, Sub32(Add32(left, bounds.width), reach), Sub32(Add32(top, bounds.height), reach));
}

struct TwistSetUp {
  PixelView* colour;  // the colour view, or the snapshot standing in for it
  bool interpolating;
  Rect source;        // the source box S
};

// Steps 1 to 6 of both renders: the timeline, the frame's angle and centres, the sampling
// decision, the visible part, the snapshot (slot 11 with clip argument 2) and the source
// box. False when the frame draws nothing; *error is the render's answer.
bool SetUpTwist(SwirlEffect& e, PixelView* target, PixelView* colour, PixelView* alpha, std::int32_t clipArgument,
                bool snapshotAllowed, TwistSetUp& out, ErrorCode* error) {
  *error = kOk;
  StepFrame(e.frame, e.step, e.animMode, e.done, e.numFrames);
  e.swirlAngle = Neg32(SwirlAngleAt(e, e.frame));
  ErrorCode colourError = kOk, alphaError = kOk;
  e.colourCentre = CentrePixel(*colour, colour->bounds, &colourError);
  e.alphaCentre = CentrePixel(*alpha, alpha->bounds, &alphaError);
  out.interpolating = UseInterpolation(e.done, e.interpolation, e.interpolateNow);

  Rect visible = alpha->bounds;
  if (VisibleSpriteArea(*colour, *target, visible, clipArgument) == 0) return false;
  out.colour = colour;
  if (snapshotAllowed && clipArgument == kClipSnapshot) {
    *error = SnapshotColourView(e.snapshot, *colour, visible, e.header.allocator);
    // A colour view without pixels draws nothing, like every view without memory; only a
    // failed allocation is the render's answer.
    if (*error == kErrNoPixels) *error = kOk;
    if (*error != kOk || colourError != kOk) return false;
    out.colour = e.snapshot;
    e.colourCentre = CentrePixel(*e.snapshot, e.snapshot->bounds, &colourError);
  }
  if (e.colourCentre == nullptr || e.alphaCentre == nullptr) return false;

  const Rect& a = alpha->bounds;
  out.source = visible;
  out.source.Offset(Neg32(a.width >> 1), Neg32(a.height >> 1));
  if (out.interpolating) {
    out.source.SetRight(Sub32(out.source.right, 1));
    out.source.SetBottom(Sub32(out.source.bottom, 1));
  }
  // Never outside either view, whatever their sizes.
  out.source.Intersect(SampleBox(a, out.interpolating));
  out.source.Intersect(SampleBox(out.colour->bounds, out.interpolating));
  return true;
}

// Steps 7 to 10: the update, the quadrants at the target's centre, one kernel run each.
// `alphaPlane` is given for slot 12.
void TwistQuadrants(SwirlEffect& e, const TwistSetUp& setUp, SwirlKernel kernel, PixelView* target,
                    PixelView* alpha, PixelView* alphaPlane, Rect* update, const InversePalette* palette,
                    std::int32_t blendLevel, const SpriteRecord* record) {
  Rect sprite = alpha->bounds;
  if (PlaceSprite(*alpha, *target, *update, sprite) == kPlacedNothing) return;
  Rect drawn = *update;
  update->Offset(Neg32(sprite.left), Neg32(sprite.top));
  if (alphaPlane != nullptr) drawn.Intersect(alphaPlane->bounds);
  if (kernel == nullptr || drawn.area == 0) return;

  const Rect& t = target->bounds;
  const std::int32_t cx = Add32(t.left, t.width >> 1);
  const std::int32_t cy = Add32(t.top, t.height >> 1);
  const Rect& a = alpha->bounds;
  SwirlFrame frame{&e.tables,
                         e.swirlAngle,
                         {e.colourCentre, setUp.colour->bytesPerPixel, setUp.colour->negRowBytes},
                         {e.alphaCentre, alpha->bytesPerPixel, alpha->negRowBytes},
                         setUp.source,
                         cx,
                         cy,
                         HalfRoundedUp(a.width),
                         HalfRoundedUp(a.height),
                         palette,
                         blendLevel,
                         record->opaqueThreshold,
                         record->transparentThreshold};
  SwirlPackedSource packed;
  // Plain samples read one pixel of each view: the copy pays for them only where it is a
  // vector copy, of four-byte colours (measured at a 1024 square: 32-bit 2.62 -> 2.44 ns a
  // pixel, 24-bit 4.18 -> 4.34).
  const bool packs = setUp.interpolating || setUp.colour->bytesPerPixel == kLaneBytes;
  if (packs && BestLaneIsa() == LaneIsa::kAvx2 &&
      PackingPays(std::int64_t{frame.source.width} * frame.source.height, std::int64_t{drawn.width} * drawn.height)) {
    // Room for the samples' packed copy, which the first quadrant makes for all four;
    // without its memory they read the views and draw the same bytes.
    packed.room = CoverageLanesFor(e.coverage, SwirlPackedLanes(frame.source, setUp.interpolating), e.header.allocator);
    if (packed.room != nullptr) frame.packed = &packed;
  }
  // The centre column belongs to the right quadrants, the centre row to the lower ones;
  // each twist walks toward or away from the centre as its signs say.
  struct Quadrant {
    Rect area;
    std::int32_t xs, ys;
  };
  Quadrant quadrants[kQuadrants] = {{Rect(t.left, t.top, cx, cy), 1, 1},
                                    {Rect(cx, t.top, t.right, cy), -1, 1},
                                    {Rect(t.left, cy, cx, t.bottom), 1, -1},
                                    {Rect(cx, cy, t.right, t.bottom), -1, -1}};
  for (Quadrant& q : quadrants) {
    q.area.Intersect(drawn);
    if (q.area.area == 0) continue;
    PixelView part(*target, q.area);
    if (alphaPlane != nullptr) {
      PixelView planePart(*alphaPlane, q.area);
      kernel(frame, SwirlPart{&part, &planePart, q.xs, q.ys});
    } else {
      kernel(frame, SwirlPart{&part, nullptr, q.xs, q.ys});
    }
  }
}

}  // namespace

ErrorCode SwirlEffect::Draw(SwirlEffect& e, const RenderRequest& r) {
  TwistSetUp setUp{};
  ErrorCode error = kOk;
  if (!SetUpTwist(e, r.destination, r.colour, r.alpha, r.clipArgument, /*snapshotAllowed=*/true, setUp, &error))
    return error;
  const KernelPath path = KernelPathOf(*r.destination, *setUp.colour);
  const SwirlKernelRow choice = SelectSwirlKernel(setUp.interpolating, *r.destination, *setUp.colour, r.palette, path);
  TwistQuadrants(e, setUp, choice.kernel, r.destination, r.alpha, nullptr, r.update, r.palette, r.blendLevel,
                 r.record);
  return kOk;
}

ErrorCode SwirlEffect::DrawPlanes(SwirlEffect& e, const PlaneRequest& r) {
  TwistSetUp setUp{};
  ErrorCode error = kOk;
  if (!SetUpTwist(e, r.colourPlane, r.colour, r.alpha, r.clipArgument, /*snapshotAllowed=*/false, setUp, &error))
    return error;
  const KernelPath path = KernelPathOf(*r.colourPlane, *setUp.colour);
  const SwirlKernelRow choice =
      SelectSwirlPlaneKernel(setUp.interpolating, *r.colourPlane, *setUp.colour, r.palette, path);
  TwistQuadrants(e, setUp, choice.kernel, r.colourPlane, r.alpha, r.alphaPlane, r.update, r.palette, r.blendLevel,
                 r.record);
  return kOk;
}

}  // namespace tessera
