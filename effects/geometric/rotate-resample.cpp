// Rotate's two renders: the views reconciled and cut to the visible part, the timeline
// advanced, the steps and the turned box of the frame, the start position, the kernel.
//
// Float values widen to double in arithmetic and are rounded to float only where a value
// is kept as a float: the half diagonal, the corner angle, the summed angle, the corner
// position and its 1/256-pixel scaling.
#include <optional>

#include "compositing/lanes/instruction-set.h"
#include "compositing/resample-dispatch.h"
#include "effects/geometric/angle-units.h"
#include "effects/geometric/rotate-box.h"
#include "effects/geometric/rotate-kernels.h"
#include "effects/geometric/rotate-timeline.h"
#include "effects/geometric/rotate.h"
#include "effects/geometric/sampling-decision.h"
#include "effects/geometric/visible-area.h"
#include "framework/portable-math.h"

namespace tessera {
namespace {

constexpr int kPositionShift = 8;       // source positions in 1/256 pixel
constexpr double kPositionScale = 256.0;

// A part of a view held by the render. Final, so that std::optional destroys it as what it
// is: the contract's PixelView has virtual operations but no virtual destructor.
struct ViewPart final : PixelView {
  using PixelView::PixelView;
};

HostRect ToHostRect(const Rect& r) { return {r.top, r.left, r.bottom, r.right}; }

void WriteRecordRect(SpriteRecord* record, int slot, const Rect& r) {
  if (record == nullptr || record->Slot(slot) == nullptr) return;
  std::int32_t* out = record->Slot(slot);
  out[0] = r.left;
  out[1] = r.top;
  out[2] = r.right;
  out[3] = r.bottom;
}

// The colour and alpha views brought to one size. A colour view that holds the sprite is
// cut to the part under it (centred) and moved to (0, 0); otherwise the alpha view is
// moved to (0, 0). A colour view still smaller than the sprite cannot be sampled where the
// sprite is, and the frame is not drawn.
//
// Sample positions count from the sprite's top-left, so an alpha view whose bounds do not
// start at (0, 0) is taken as if they did (its offset would shift the picture).
class SpriteViews {
 public:
  SpriteViews(PixelView& colour, PixelView& alpha) : colour_(&colour), alpha_(&alpha) {
    if (colour.bounds.Contains(alpha.bounds) && !colour.bounds.Equals(alpha.bounds)) {
      Rect under = alpha.bounds;
      under.CentreOn(colour.bounds);
      ownColour_.emplace(colour, under);
      ownColour_->bounds.MoveToOrigin();
      colour_ = &*ownColour_;
    }
    if (alpha.bounds.left != 0 || alpha.bounds.top != 0) {
      ownAlpha_.emplace(alpha, alpha.bounds);
      ownAlpha_->bounds.MoveToOrigin();
      alpha_ = &*ownAlpha_;
    }
  }
  bool Drawable() const {
    return colour_->bounds.width >= alpha_->bounds.width && colour_->bounds.height >= alpha_->bounds.height;
  }
  PixelView& Colour() { return *colour_; }
  PixelView& Alpha() { return *alpha_; }

 private:
  std::optional<ViewPart> ownColour_, ownAlpha_;
  PixelView* colour_;
  PixelView* alpha_;
};

// The visible part of the sprite in its own coordinates, kept inside the alpha view (a
// sprite whose bounds do not start at (0, 0) would otherwise be cut outside its pixels).
bool VisiblePart(const PixelView& colour, const PixelView& alpha, const PixelView& destination,
                 std::int32_t clipArgument, Rect& visible) {
  visible = alpha.bounds;
  if (VisibleSpriteArea(colour, destination, visible, clipArgument) == 0) return false;
  visible.Intersect(alpha.bounds);
  return visible.area != 0;
}

// The alpha part and the colour part under the visible part; the colour view's bounds are
// centred on the sprite for the cut and left at (0, 0).
class SpriteParts {
 public:
  SpriteParts(PixelView& alpha, PixelView& colour, const Rect& visible) {
    alpha_.emplace(alpha, visible);
    colour.bounds.CentreOn(alpha.bounds);
    Rect under;
    under.IntersectionOf(visible, colour.bounds);
    colour_.emplace(colour, under);
    colour.bounds.MoveToOrigin();
  }
  PixelView& Alpha() { return *alpha_; }
  PixelView& Colour() { return *colour_; }

 private:
  std::optional<ViewPart> alpha_, colour_;
};

// The steps of the frame, from the current angle negated (n); a flip mirrors the column step.
std::int32_t SetSteps(RotateEffect& e) {
  const std::int32_t n = InverseIndex(e);
  const std::int32_t m = TableIndex(n + kQuarterTurn);
  e.colStepU = e.tables.cos[n];
  e.colStepV = e.tables.sin[n];
  e.rowStepU = e.tables.cos[m];
  e.rowStepV = e.tables.sin[m];
  if (e.flip != 0) {
    e.colStepU = Neg32(e.colStepU);
    e.colStepV = Neg32(e.colStepV);
  }
  return n;
}

// The source position of the top-left pixel of `part` (a part of `target`, the view drawn
// into). The target's top-left corner lies at radius r and angle phi0 from its centre
// (x = r sin phi, y = -r cos phi); turned by n it lands at (X0, Y0) from the sprite's
// centre, which sits at (sw >> 1, sh >> 1) of the sprite, that is at that minus the alpha
// part's top-left in the part's coordinates.
struct Position {
  std::int32_t u, v;
};
Position StartPosition(const RotateEffect& e, std::int32_t n, const Rect& target, const Rect& sprite,
                       const Rect& alphaPart, const Rect& part) {
  const CornerPolar corner = CornerOf(target.width, target.height);
  const float phi0 = e.flip != 0 ? -corner.angle : corner.angle;
  const float phi = phi0 + StepsToRadiansFloat(n);
  const float x0 = static_cast<float>(static_cast<float>(math::Sin(phi) * corner.radius) * kPositionScale);
  const float y0 = static_cast<float>(static_cast<float>(math::Cos(phi + kPi) * corner.radius) * kPositionScale);
  std::int32_t u = Sub32(TruncToInt32(x0), Shl32(Sub32(alphaPart.left, sprite.width >> 1), kPositionShift));
  std::int32_t v = Sub32(TruncToInt32(y0), Shl32(Sub32(alphaPart.top, sprite.height >> 1), kPositionShift));
  const std::int32_t dx = Sub32(part.left, target.left), dy = Sub32(part.top, target.top);
  u = Add32(u, Add32(Mul32(e.colStepU, dx), Mul32(e.rowStepU, dy)));
  v = Add32(v, Add32(Mul32(e.colStepV, dx), Mul32(e.rowStepV, dy)));
  return {u, v};
}

constexpr std::int32_t kDefaultOpaque = 255;
constexpr std::int32_t kDefaultTransparent = 0;

TurnFrame FrameOf(const RotateEffect& e, SpriteParts& parts, const InversePalette* palette,
                  std::int32_t blendLevel, const SpriteRecord* record, Position start) {
  TurnFrame f{};
  f.colour = &parts.Colour();
  f.alpha = &parts.Alpha();
  f.palette = palette;
  f.blendLevel = blendLevel;
  f.opaqueThreshold = record != nullptr ? record->opaqueThreshold : kDefaultOpaque;
  f.transparentThreshold = record != nullptr ? record->transparentThreshold : kDefaultTransparent;
  f.u = start.u;
  f.v = start.v;
  f.colStepU = e.colStepU;
  f.colStepV = e.colStepV;
  f.rowStepU = e.rowStepU;
  f.rowStepV = e.rowStepV;
  return f;
}

// The frame with room for the bilinear gathers' packed copy of the sprite (AVX2 alone
// gathers), `drawn` the pixels the frame walks. Without it, for want of memory too, the
// kernel reads the views as they are and draws the same bytes.
TurnFrame WithCoverageLanes(RotateEffect& e, SpriteParts& parts, bool interpolated, std::int64_t drawn, TurnFrame f) {
  const Rect& a = parts.Alpha().bounds;
  const std::int64_t pixels = static_cast<std::int64_t>(a.width) * a.height;
  if (!interpolated || BestLaneIsa() != LaneIsa::kAvx2 || !PackingPays(pixels, drawn)) return f;
  f.coverageLaneCount = pixels;
  f.coverageLanes = CoverageLanesFor(e.coverage, pixels, e.header.allocator);
  return f;
}

}  // namespace

ErrorCode RotateEffect::Draw(RotateEffect& e, const RenderRequest& r) {
  e.lastSpriteRect = ToHostRect(r.alpha->bounds);
  e.lastDestRect = ToHostRect(r.destination->bounds);
  SpriteViews views(*r.colour, *r.alpha);
  if (!views.Drawable()) return kOk;
  Rect visible;
  if (!VisiblePart(views.Colour(), views.Alpha(), *r.destination, r.clipArgument, visible)) return kOk;
  PixelView* colour = &views.Colour();
  if (r.clipArgument == kClipSnapshot) {
    const ErrorCode copied = SnapshotColourView(e.snapshot, *colour, visible, e.header.allocator);
    if (copied == kErrOutOfMemory) return copied;
    if (copied != kOk) return kOk;  // a colour view without pixels: nothing to draw
    colour = e.snapshot;
  }
  SpriteParts parts(views.Alpha(), *colour, visible);
  AdvanceRotation(e, r.destination->bounds);
  const std::int32_t n = SetSteps(e);

  // The turned box, on the destination; it narrows the update only when it fits there.
  Rect placed = views.Alpha().bounds;
  placed.CentreOn(r.destination->bounds);
  Rect box = RotatedBox(e.tables, n, placed);
  bool draw = r.drawFlag != 0;
  if (r.destination->bounds.Contains(box)) {
    r.update->Intersect(box);
    if (r.update->area == 0) draw = false;
  }
  box.MoveToOrigin();
  WriteRecordRect(r.record, SpriteRecord::kBoxSlot, box);
  if (!draw) return kOk;

  const bool interpolate = UseInterpolation(e.done, e.interpolation, e.interpolateNow);
  // The update rectangle is the host's; only what lies on the destination is walked.
  Rect target;
  target.IntersectionOf(*r.update, r.destination->bounds);
  if (target.area == 0) return kOk;
  const KernelPath kernels = KernelPathOf(*r.destination, *colour);
  const TurnKernelRow choice = SelectTurnKernel(interpolate, *r.destination, *colour, r.palette, kernels);
  if (choice.kernel == nullptr) return kOk;
  PixelView part(*r.destination, target);
  const Position start =
      StartPosition(e, n, r.destination->bounds, views.Alpha().bounds, parts.Alpha().bounds, target);
  choice.kernel(WithCoverageLanes(e, parts, choice.interpolated, std::int64_t{target.width} * target.height,
                                  FrameOf(e, parts, r.palette, r.blendLevel, r.record, start)),
                part);
  return kOk;
}

ErrorCode RotateEffect::DrawPlanes(RotateEffect& e, const PlaneRequest& r) {
  SpriteViews views(*r.colour, *r.alpha);
  if (!views.Drawable()) return kOk;
  Rect visible;
  if (!VisiblePart(views.Colour(), views.Alpha(), *r.colourPlane, r.clipArgument, visible)) return kOk;
  SpriteParts parts(views.Alpha(), views.Colour(), visible);
  AdvanceRotation(e, r.colourPlane->bounds);
  const std::int32_t n = SetSteps(e);

  const Rect& plane = r.colourPlane->bounds;
  Rect placed = views.Alpha().bounds;
  placed.CentreOn(plane);
  const Rect box = RotatedBox(e.tables, n, placed);  // in the plane's coordinates
  WriteRecordRect(r.record, SpriteRecord::kBoxSlot, box);
  if (r.drawFlag != 0) {
    const bool interpolate = UseInterpolation(e.done, e.interpolation, e.interpolateNow);
    // The alpha plane is addressed from the colour plane's top-left; both parts are cut to
    // what lies on both planes, so that they are walked in step.
    // The edges are moved by the plane's origin, which can wrap for rectangles near the
    // 32-bit limits: the parts are drawn only when the two cuts still describe the same
    // pixels, each inside its own plane.
    Rect inColour = *r.update;
    inColour.Intersect(plane);
    r.update->Offset(Neg32(plane.left), Neg32(plane.top));
    Rect inAlpha = inColour;
    inAlpha.Offset(Neg32(plane.left), Neg32(plane.top));
    inAlpha.Intersect(r.alphaPlane->bounds);
    inColour = inAlpha;
    inColour.Offset(plane.left, plane.top);
    inColour.Intersect(plane);
    const bool sameCut = inColour.area != 0 && inColour.width == inAlpha.width && inColour.height == inAlpha.height &&
                         static_cast<std::int64_t>(inAlpha.left) + plane.left == inColour.left &&
                         static_cast<std::int64_t>(inAlpha.top) + plane.top == inColour.top;
    const KernelPath kernels = KernelPathOf(*r.colourPlane, views.Colour());
    const TurnPlaneKernelRow choice =
        SelectTurnPlaneKernel(interpolate, *r.colourPlane, views.Colour(), r.palette, kernels);
    if (sameCut && choice.kernel != nullptr) {
      PixelView colourPart(*r.colourPlane, inColour);
      PixelView alphaPart(*r.alphaPlane, inAlpha);
      const Position start = StartPosition(e, n, plane, views.Alpha().bounds, parts.Alpha().bounds, inColour);
      choice.kernel(
          WithCoverageLanes(e, parts, choice.interpolated, std::int64_t{inColour.width} * inColour.height,
                            FrameOf(e, parts, r.palette, r.blendLevel, r.record, start)),
          colourPart, alphaPart);
    }
  }
  WriteRecordRect(r.record, SpriteRecord::kPlaneBoxSlot, box);
  return kOk;
}

}  // namespace tessera
