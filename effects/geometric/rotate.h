// Rotate: turns the sprite about its centre by an angle held still, animated over a pass,
// spun forever or aimed at a point, optionally mirrored, sampled plainly or bilinearly,
// and reports the box the turned sprite needs.
//
// Files: rotate.cpp (creation, properties), rotate-timeline.cpp (the angle's timeline and
// facing), rotate-box.cpp (the turned box and point test), rotate-functions.cpp (the nine
// Lingo functions), rotate-resample.cpp (the two renders and the hit test),
// rotate-kernels.* (the pixel kernels' choice), rotate-span-kernels.h and
// rotate-gather-avx2.h (the span kernels), rotate-inside-runs.* (a row's runs inside the
// sprite), rotate-plain-kernels.h (the per-pixel reference), rotate-turned-area.h;
// coverage-lanes.* (the bilinear gathers' packed copy, shared with Swirl).
#pragma once

#include <cstdint>

#include "compositing/render-skeleton.h"
#include "effects/common/effect-traits.h"
#include "effects/common/plane-request.h"
#include "effects/geometric/angle-tables.h"
#include "effects/geometric/coverage-lanes.h"
#include "effects/geometric/rotate-params.h"
#include "framework/timeline.h"
#include "interface/effect-interface.h"
#include "interface/wrapping.h"

namespace tessera {

struct RotateEffect {
  InstanceHeader header;
  std::int32_t animMode;
  std::int32_t numFrames;  // infinite: frames of one revolution; -1 a pending static change
  std::int32_t frame;
  std::int32_t done;
  std::int32_t step;
  Symbol symbol;
  ParamEntry* params;
  EaseFrames ease;
  EaseProfile profile;
  std::int32_t baseAngle;  // steps at frame 0 of the pass; never reduced
  AngleTables tables;
  // Source movement, in 1/256 pixel, for one destination column and one destination row.
  std::int32_t colStepU, colStepV;
  std::int32_t rowStepU, rowStepV;
  PixelView* snapshot;  // private copy of the colour pixels (clip argument 2), or none
  std::int32_t flip;    // not 0: mirrored left to right
  std::int32_t interpolation;   // 0 never, 1 always, 2 while at rest
  std::int32_t interpolateNow;  // one-shot counter of InterpolateNow
  std::int32_t offsetAngle;     // added to the facing angle
  std::int32_t relativeToX, relativeToY;  // the point faced, destination coordinates
  std::int32_t useRadians;      // the functions take and give radians
  HostRect lastSpriteRect;      // the alpha view's bounds at the last render
  HostRect lastDestRect;        // the destination view's bounds at the last render
  CoverageLanes coverage;       // the bilinear span kernels' packed copy of the sprite

  static constexpr EffectTraits kTraits = {
      "rotate", "Rotate", 102, 1, kRotateParams, kRotateParamCount,
      NeedsFrameRule::kRunningClipOrStatic, AtRestRule::kDoneUnlessClip,
      RedrawRule::kWhenAnimated, RedrawRule::kAlways,
      /*resetWritesSecondFlag=*/false, /*hasPlanes=*/true, /*hasHitTest=*/true,
      /*hasFunctions=*/true};

  static ErrorCode Init(RotateEffect& e);
  static void Cleanup(RotateEffect& e);
  static void ResetAnimation(RotateEffect& e);
  static ErrorCode ApplyParams(RotateEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode Draw(RotateEffect& e, const RenderRequest& request);
  static ErrorCode DrawPlanes(RotateEffect& e, const PlaneRequest& request);
  static void HitTest(RotateEffect& e, PixelView* alpha, std::int32_t v, std::int32_t h,
                      std::int32_t* coverage, SpriteRecord* record);
  static ErrorCode CallFunction(RotateEffect& e, Symbol function, std::int32_t count, HostValue* args,
                                std::int32_t first, HostValue* result, HostServices* services,
                                std::int32_t* stateChange, std::int32_t* redraw);
};

// The angle drawn at the current frame, unreduced: baseAngle plus the pass's position.
inline std::int32_t CurrentAngle(const RotateEffect& e) {
  return Add32(e.baseAngle, EasedPosition(e.profile, e.ease, e.frame));
}
// The table index the renders and the hit test turn by: the current angle negated.
inline std::int32_t InverseIndex(const RotateEffect& e) {
  return (kAngleSteps - (CurrentAngle(e) & kAngleIndexMask)) & kAngleIndexMask;
}

}  // namespace tessera
