// Magnify's Render: advance the timeline, place the lens, narrow the update to it, and
// draw its four quadrants.
#include "effects/geometric/magnify.h"

#include "effects/geometric/magnify-kernels.h"
#include "effects/geometric/magnify-lens.h"
#include "effects/geometric/sampling-decision.h"
#include "interface/wrapping.h"

namespace tessera {

ErrorCode MagnifyEffect::Draw(MagnifyEffect& e, const RenderRequest& r) {
  StepFrame(e.frame, e.step, e.animMode, e.done, e.numFrames);
  e.sampleStep = SampleStepAt(e, e.frame);
  if (e.sampleStep == 0) return kOk;
  // A render before the first parameter update treats the unset point as the centre.
  e.curMagX = Present(e.magPointX) ? e.magPointX : 0;
  e.curMagY = Present(e.magPointY) ? e.magPointY : 0;

  const Rect& colourBounds = r.colour->bounds;
  e.colourAnchor = Point{Add32(colourBounds.width >> 1, e.curMagX), Add32(colourBounds.height >> 1, e.curMagY)};
  ErrorCode error = kOk;
  const std::uint8_t* colourTop = r.colour->TopRow(&error);
  if (error != kOk || colourTop == nullptr) return kOk;
  if (r.alpha->TopRow(&error) == nullptr || error != kOk) return kOk;

  const bool interpolating = UseInterpolation(e.done, e.interpolation, e.interpolateNow);
  const Rect& alphaBounds = r.alpha->bounds;
  const LensPlacement lens = PlaceLens(r.destination->bounds, alphaBounds, e.curMagX, e.curMagY);
  const Rect clip = LensClip(lens, r.colour->wholeImage, r.clipArgument, interpolating);
  std::int32_t drawFlag = r.drawFlag;
  if (!NarrowToLens(*r.update, lens, clip, alphaBounds.width, alphaBounds.height, e.sampleStep)) drawFlag = 0;
  if (drawFlag == 0) return kOk;

  e.stepX = e.sampleStep;
  e.stepY = e.sampleStep;
  const LensKernelRow choice = SelectLensKernel(interpolating, r.copyFlag != 0, *r.destination, *r.colour, r.palette);
  if (choice.kernel == nullptr) return kOk;

  // Drawn: the sprite on the destination, under the update, where every sample (and its
  // neighbours when the kernel reads them) lies inside the colour view.
  Rect drawable = lens.sprite;
  drawable.Intersect(r.destination->bounds);
  drawable.Intersect(*r.update);
  drawable.Intersect(LensSampleArea(lens, e.colourAnchor, colourBounds.width, colourBounds.height, e.sampleStep,
                                    choice.interpolated));
  if (drawable.area == 0) return kOk;

  LensQuadrant quadrants[kLensQuadrants];
  SplitLens(lens, LensFixedPoint(lens, e.curMagX, e.curMagY, e.sampleStep), e.curMagX, e.curMagY, e.sampleStep,
            drawable, quadrants);
  const LensFrame frame{r.colour,     colourTop, e.colourAnchor, lens.cx,
                        lens.cy,      e.stepX,   e.stepY,        r.palette,
                        r.blendLevel, r.record->opaqueThreshold, r.record->transparentThreshold};
  // The alpha view is read at each pixel's own place, in sprite coordinates.
  const Point toAlpha{Sub32(alphaBounds.left, lens.sprite.left), Sub32(alphaBounds.top, lens.sprite.top)};
  for (const LensQuadrant& q : quadrants) {
    if (q.area.area == 0) continue;
    Rect inAlpha = q.area;
    inAlpha.Offset(toAlpha);
    PixelView destinationPart(*r.destination, q.area);
    PixelView alphaPart(*r.alpha, inAlpha);
    choice.kernel(frame, LensPart{&destinationPart, &alphaPart, q.rightToLeft, q.bottomToTop});
  }
  return kOk;
}

}  // namespace tessera
