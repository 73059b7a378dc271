#include "effects/pattern/lineskip.h"

#include <cstddef>

#include "effects/pattern/format-key.h"
#include "effects/pattern/linear-pass.h"
#include "effects/pattern/lineskip-kernels.h"

namespace tessera {
namespace {

// A new instance draws every line: none skipped, one drawn per period.
constexpr std::int32_t kCreationValues[kLineValues] = {1, 0, 0};

void StandStill(LineSkipEffect& e) {
  StandStillTimeline(e);
  for (int i = 0; i < kLineValues; ++i) {
    e.speed[i] = 0.0f;
    e.base[i] = kCreationValues[i];
    e.current[i] = kCreationValues[i];
  }
}

void Advance(LineSkipEffect& e) {
  StepFrame(e.frame, e.step, e.animMode, e.done, e.numFrames);
  LineSkipEffect::UpdateLinePattern(e);
}

}  // namespace

ErrorCode LineSkipEffect::Init(LineSkipEffect& e) {
  StandStill(e);
  return kOk;
}

void LineSkipEffect::ResetAnimation(LineSkipEffect& e) { StandStill(e); }

ErrorCode LineSkipEffect::ApplyParams(LineSkipEffect& e, const HostValue* list, HostServices* services,
                                      std::int32_t* stateChange) {
  const auto read = [&](int row) { return PropInteger(list, e.params[row].symbol, services); };
  const std::int32_t mode = PropAnimMode(list, e.params[kLineSkipAnimMode].symbol, services);
  const std::int32_t numFrames = read(kLineSkipNumFrames);
  std::int32_t end[kLineValues];
  std::int32_t start[kLineValues];
  end[kLineSkip] = read(kLineSkipLinesToSkip);
  end[kLineDraw] = read(kLineSkipLinesToDraw);
  end[kLineOffset] = read(kLineSkipOffset);
  start[kLineSkip] = read(kLineSkipStartSkip);
  start[kLineDraw] = read(kLineSkipStartDraw);
  start[kLineOffset] = read(kLineSkipStartOffset);
  if (!Present(end[kLineSkip])) end[kLineSkip] = read(kLineSkipEndSkip);
  if (!Present(end[kLineDraw])) end[kLineDraw] = read(kLineSkipEndDraw);
  if (!Present(end[kLineOffset])) end[kLineOffset] = read(kLineSkipEndOffset);

  ApplyLinearUpdate(e, mode, numFrames, end, start, e.current, stateChange);
  return kOk;
}

void LineSkipEffect::UpdateLinePattern(LineSkipEffect& e) {
  LinearValuesAt(e.current, e.base, e.speed, e.frame);
  const LinePattern p = PatternOf(e.current[kLineDraw], e.current[kLineSkip], e.current[kLineOffset]);
  e.current[kLineDraw] = p.draw;
  e.current[kLineSkip] = p.skip;
}

LinePattern LineSkipEffect::Pattern(const LineSkipEffect& e) {
  return PatternOf(e.current[kLineDraw], e.current[kLineSkip], e.current[kLineOffset]);
}

ErrorCode LineSkipEffect::Draw(LineSkipEffect& e, const RenderRequest& r) {
  Advance(e);
  const LinePattern pattern = Pattern(e);
  RenderParts parts(r, PlaceRender(r));
  if (parts.Empty()) return kOk;
  // The pattern is anchored on destination rows; there is only the per-pixel family.
  const KernelArgs args = parts.Args();
  const std::int32_t key = FormatKey(r.colour->bytesPerPixel, r.destination->bytesPerPixel, r.destination->depth);
  const LineSkipKernel kernel =
      SelectLineSkipKernel(key, r.colour->bytesPerPixel, r.destination->bytesPerPixel, args.palette);
  if (kernel != nullptr) kernel(args, pattern, args.destination->bounds.top);
  return kOk;
}

ErrorCode LineSkipEffect::DrawPlanes(LineSkipEffect& e, const PlaneRequest& r) {
  Advance(e);
  Rect sprite = r.alpha->bounds;
  const std::int32_t placement = PlaceSprite(*r.alpha, *r.colourPlane, *r.update, sprite);
  r.update->Offset(Neg32(sprite.left), Neg32(sprite.top));  // sprite coordinates, for the host
  if (placement == kPlacedNothing) return kOk;

  // The alpha plane lies centred on the colour plane, the colour view on the alpha view.
  // The parts are cut to where all four views have pixels; for views of the sprite's and
  // the plane's sizes nothing is cut.
  r.alphaPlane->bounds.CentreOn(r.colourPlane->bounds);
  r.colour->bounds.CentreOn(r.alpha->bounds);
  Rect inSprite = *r.update;
  inSprite.Intersect(r.alpha->bounds);
  inSprite.Intersect(r.colour->bounds);
  Rect inPlane = inSprite;
  inPlane.Offset(sprite.left, sprite.top);
  inPlane.Intersect(r.alphaPlane->bounds);
  inSprite = inPlane;
  inSprite.Offset(Neg32(sprite.left), Neg32(sprite.top));

  PixelView colourPlanePart(*r.colourPlane, inPlane);
  PixelView alphaPlanePart(*r.alphaPlane, inPlane);
  PixelView alphaPart(*r.alpha, inSprite);
  PixelView colourPart(*r.colour, inSprite);
  r.alphaPlane->bounds.MoveToOrigin();
  r.colour->bounds.MoveToOrigin();
  if (inPlane.area == 0) return kOk;

  const LinePlaneKernel kernel = SelectLinePlaneKernel(*r.colour, *r.colourPlane, *r.alphaPlane, r.palette);
  if (kernel == nullptr) return kOk;
  const PlaneParts parts{&colourPlanePart, &alphaPlanePart, &colourPart, &alphaPart, r.palette,
                         r.record->transparentThreshold};
  kernel(parts, Pattern(e), inPlane.top);
  return kOk;
}

void LineSkipEffect::HitTest(LineSkipEffect& e, PixelView* alpha, std::int32_t v, std::int32_t h,
                             std::int32_t* coverage, SpriteRecord* record) {
  if (coverage == nullptr) return;
  *coverage = 0;
  const std::int32_t* placedAt = record != nullptr ? record->Slot(SpriteRecord::kHitTestSlot) : nullptr;
  if (alpha == nullptr || placedAt == nullptr) return;
  enum { kLeft, kTop, kRight, kBottom };
  Rect sprite = alpha->bounds;
  sprite.CentreOn(Rect(placedAt[kLeft], placedAt[kTop], placedAt[kRight], placedAt[kBottom]));
  const std::int32_t dx = Sub32(h, sprite.left);
  const std::int32_t dy = Sub32(v, sprite.top);
  const Rect& b = alpha->bounds;
  if (dx < b.left || dx >= b.right || dy < b.top || dy >= b.bottom) return;
  if (IsSkippedRow(Pattern(e), v)) return;

  std::int32_t topError = kOk, baseError = kOk;
  const std::uint8_t* top = alpha->TopRow(&topError);
  const std::uint8_t* base = alpha->Base(&baseError);
  if (topError != kOk || baseError != kOk || top == nullptr || base == nullptr) return;
  // dy rows down from the top row and dx pixels along, as an offset from the base.
  const std::int64_t offset = static_cast<std::int64_t>(top - base) - static_cast<std::int64_t>(dy) * alpha->rowBytes +
                              static_cast<std::int64_t>(dx) * alpha->bytesPerPixel;
  const std::int64_t size = static_cast<std::int64_t>(alpha->rowBytes) * b.height;
  if (offset < 0 || offset >= size) return;
  *coverage = base[static_cast<std::ptrdiff_t>(offset)];
}

}  // namespace tessera
