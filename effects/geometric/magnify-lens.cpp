#include "effects/geometric/magnify-lens.h"

#include <cmath>

#include "effects/geometric/magnify.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr int kStepShift = 8;                // 1/256 pixel
constexpr double kMarginDivisor = 257.0;     // margin rows: ceil(step / 257)
constexpr std::int64_t kAreaLimit = 1 << 30;  // keeps a sample area's edges far from wrapping

// ((distance * step) >> 8) + 1 when that is negative.
std::int32_t ScaledDistance(std::int32_t distance, std::int32_t step) {
  const std::int32_t d = Mul32(distance, step) >> kStepShift;
  return d < 0 ? Add32(d, 1) : d;
}

// The edge moved back from source to destination scale about `centre`; the division
// truncates toward zero, so both edges move toward the centre.
std::int32_t ScaledBack(std::int32_t edge, std::int32_t centre, std::int32_t step) {
  return Add32(centre, Div32(Mul32(Sub32(edge, centre), kUnitSampleStep), step));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}
std::int32_t Clamped(std::int64_t v) {
  return static_cast<std::int32_t>(v < -kAreaLimit ? -kAreaLimit : (v > kAreaLimit ? kAreaLimit : v));
}

// The offsets d from the centre whose sample floor(d * step / 256) lies in [lo, hi], as the
// half-open [first, end); none with |d * step| beyond 32 bits.
//   step > 0:  d * step >= 256 lo  and  d * step <= 256 (hi + 1) - 1
//   step < 0:  the same inequalities, divided by a negative step, turn round.
void SampleSpan(std::int64_t lo, std::int64_t hi, std::int32_t step, std::int64_t& first, std::int64_t& end) {
  const std::int64_t below = kUnitSampleStep * lo;
  const std::int64_t above = kUnitSampleStep * (hi + 1) - 1;
  std::int64_t last = 0;
  if (step > 0) {
    first = CeilDiv(below, step);
    last = FloorDiv(above, step);
  } else {
    first = CeilDiv(above, step);
    last = FloorDiv(below, step);
  }
  const std::int64_t magnitude = step < 0 ? -static_cast<std::int64_t>(step) : step;
  const std::int64_t limit = INT32_MAX / magnitude;
  if (first < -limit) first = -limit;
  if (last > limit) last = limit;
  end = hi < lo ? first : last + 1;
}

}  // namespace

LensPlacement PlaceLens(const Rect& destination, const Rect& alpha, std::int32_t magX, std::int32_t magY) {
  LensPlacement lens;
  lens.sprite = alpha;
  lens.sprite.CentreOn(destination);
  lens.cx = Add32(lens.sprite.left, lens.sprite.width >> 1);
  lens.cy = Add32(lens.sprite.top, lens.sprite.height >> 1);
  lens.x0 = Add32(Add32(destination.left, destination.width >> 1), magX);
  lens.y0 = Add32(Add32(destination.top, destination.height >> 1), magY);
  return lens;
}

Rect LensClip(const LensPlacement& lens, const Rect& colourWholeImage, std::int32_t clipArgument,
              bool interpolating) {
  Rect clip = clipArgument != 0 ? colourWholeImage : lens.sprite;
  if (interpolating) {
    // The right and lower neighbours of every sample stay inside.
    clip.SetRight(Sub32(clip.right, 1));
    clip.SetBottom(Sub32(clip.bottom, 1));
  }
  return clip;
}

bool NarrowToLens(Rect& update, const LensPlacement& lens, const Rect& clip, std::int32_t width,
                  std::int32_t height, std::int32_t step) {
  // R0: the sprite's size about the anchor; R1: the part of the colour image the frame
  // samples, R0's edges scaled about the anchor.
  Rect r0(0, 0, width, height);
  r0.CentreAt(lens.x0, lens.y0);
  Rect r1;
  r1.Set(Sub32(lens.x0, ScaledDistance(Sub32(lens.x0, r0.left), step)),
         Sub32(lens.y0, ScaledDistance(Sub32(lens.y0, r0.top), step)),
         Add32(lens.x0, ScaledDistance(Sub32(r0.right, lens.x0), step)),
         Add32(lens.y0, ScaledDistance(Sub32(r0.bottom, lens.y0), step)));
  if (clip.Contains(r1)) {
    update.Intersect(lens.sprite);
    return update.area != 0;
  }

  r1.Intersect(clip);
  r1.Set(ScaledBack(r1.left, lens.x0, step), ScaledBack(r1.top, lens.y0, step),
         ScaledBack(r1.right, lens.x0, step), ScaledBack(r1.bottom, lens.y0, step));
  const std::int32_t margin = TruncToInt32(std::ceil(step / kMarginDivisor));
  const std::int32_t topMargin = Add32(r1.top, margin) <= lens.y0 ? margin : 0;
  const std::int32_t bottomMargin = Sub32(r1.bottom, margin) >= lens.y0 ? margin : 0;
  // Into destination coordinates: R0 as it lies over the sprite.
  r1.Offset(Sub32(lens.sprite.left, r0.left), Sub32(lens.sprite.top, r0.top));
  update.Intersect(r1);
  if (update.area == 0) return false;
  const std::int32_t top = Add32(update.top, topMargin);
  const std::int32_t bottom = Sub32(update.bottom, bottomMargin);
  if (top >= bottom) {
    // Margins that meet leave nothing (not a rectangle turned inside out).
    update.Intersect(Rect());
    return false;
  }
  update.Set(update.left, top, update.right, bottom);
  return true;
}

Point LensFixedPoint(const LensPlacement& lens, std::int32_t magX, std::int32_t magY, std::int32_t step) {
  if (step == kUnitSampleStep) return Point{lens.x0, lens.y0};
  // cx + d with d * (256 - step) = magX * 256: d - ((d * step) >> 8) is the point's offset.
  const std::int32_t denominator = Sub32(kUnitSampleStep, step);
  return Point{Add32(lens.cx, Div32(Mul32(magX, kUnitSampleStep), denominator)),
               Add32(lens.cy, Div32(Mul32(magY, kUnitSampleStep), denominator))};
}

void SplitLens(const LensPlacement& lens, Point fixed, std::int32_t magX, std::int32_t magY, std::int32_t step,
               const Rect& drawable, LensQuadrant (&quadrants)[kLensQuadrants]) {
  const Rect& s = lens.sprite;
  const std::int32_t nearX = magX >= 0 ? s.left : s.right;
  const std::int32_t farX = magX >= 0 ? s.right : s.left;
  const std::int32_t nearY = magY >= 0 ? s.top : s.bottom;
  const std::int32_t farY = magY >= 0 ? s.bottom : s.top;
  const auto span = [&](std::int32_t x, std::int32_t y) {
    Rect r(x < fixed.h ? x : fixed.h, y < fixed.v ? y : fixed.v, x < fixed.h ? fixed.h : x, y < fixed.v ? fixed.v : y);
    r.Intersect(drawable);
    return r;
  };
  const bool nx = magX < 0;
  const bool ny = magY < 0;
  // Per quadrant: whether its walk runs against the offset's direction on each axis.
  struct Turn {
    bool x, y;
  };
  Turn turns[kLensQuadrants] = {{false, false}, {false, false}, {false, false}, {false, false}};
  if (step < kUnitSampleStep) {
    turns[1] = {true, false};
    turns[2] = {false, true};
    turns[3] = {true, true};
  } else if (step > kUnitSampleStep) {
    turns[0] = {true, true};
    turns[1] = {false, true};
    turns[2] = {true, false};
  }
  const Rect areas[kLensQuadrants] = {span(nearX, nearY), span(farX, nearY), span(nearX, farY), span(farX, farY)};
  for (int i = 0; i < kLensQuadrants; ++i)
    quadrants[i] = LensQuadrant{areas[i], nx != turns[i].x, ny != turns[i].y};
}

Rect LensSampleArea(const LensPlacement& lens, Point anchor, std::int32_t colourWidth,
                    std::int32_t colourHeight, std::int32_t step, bool neighbours) {
  if (step == 0) return Rect();
  const std::int64_t reach = neighbours ? 1 : 0;
  std::int64_t left = 0, right = 0, top = 0, bottom = 0;
  SampleSpan(-static_cast<std::int64_t>(anchor.h), static_cast<std::int64_t>(colourWidth) - 1 - reach - anchor.h,
             step, left, right);
  SampleSpan(-static_cast<std::int64_t>(anchor.v), static_cast<std::int64_t>(colourHeight) - 1 - reach - anchor.v,
             step, top, bottom);
  if (right <= left || bottom <= top) return Rect();
  return Rect(Clamped(lens.cx + left), Clamped(lens.cy + top), Clamped(lens.cx + right), Clamped(lens.cy + bottom));
}

}  // namespace tessera
