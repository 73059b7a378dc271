// Swirl: twists the sprite about its centre, by the whole angle at the centre and by
// nothing at the edges of its box, falling off linearly along each axis. The twist is held
// still or animated along the shared eased timeline; the alpha is twisted with the colours.
#pragma once

#include <cstdint>

#include "compositing/render-skeleton.h"
#include "effects/common/effect-traits.h"
#include "effects/common/plane-request.h"
#include "effects/geometric/angle-tables.h"
#include "effects/geometric/coverage-lanes.h"
#include "effects/geometric/swirl-params.h"
#include "framework/timeline.h"
#include "interface/effect-interface.h"
#include "interface/wrapping.h"

namespace tessera {

struct SwirlEffect {
  InstanceHeader header;
  std::int32_t animMode;
  std::int32_t numFrames;
  std::int32_t frame;
  std::int32_t done;
  std::int32_t step;
  Symbol symbol;
  ParamEntry* params;
  EaseFrames ease;
  EaseProfile profile;
  std::int32_t baseAngle;  // steps at frame 0 of the pass; never reduced
  AngleTables tables;      // the Swirl rule's sines and cosines
  PixelView* snapshot;     // private copy of the colour view for clip argument 2, or none
  std::int32_t interpolation;   // 0 never, 1 always, 2 while at rest
  std::int32_t interpolateNow;  // one-shot counter of InterpolateNow
  std::int32_t useRadians;      // custom functions speak radians
  const std::uint8_t* colourCentre;  // the colour view's centre pixel this frame
  const std::uint8_t* alphaCentre;   // the alpha view's centre pixel this frame
  std::int32_t swirlAngle;           // this frame's twist: the current angle negated
  CoverageLanes coverage;            // the bilinear gathers' packed copy of the source box

  static constexpr EffectTraits kTraits = {
      "swirl", "Swirl", 106, 1, kSwirlParams, kSwirlParamCount,
      NeedsFrameRule::kRunningClipOrStatic, AtRestRule::kDoneUnlessClip,
      RedrawRule::kWhenAnimated, RedrawRule::kWhenAnimated,
      /*resetWritesSecondFlag=*/true, /*hasPlanes=*/true, /*hasHitTest=*/true,
      /*hasFunctions=*/true};

  static ErrorCode Init(SwirlEffect& e);
  static void Cleanup(SwirlEffect& e);
  static void ResetAnimation(SwirlEffect& e);
  static ErrorCode ApplyParams(SwirlEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode CallFunction(SwirlEffect& e, Symbol function, std::int32_t count, HostValue* args,
                                std::int32_t first, HostValue* result, HostServices* services,
                                std::int32_t* stateChange, std::int32_t* redraw);
  static ErrorCode Draw(SwirlEffect& e, const RenderRequest& request);
  static ErrorCode DrawPlanes(SwirlEffect& e, const PlaneRequest& request);
  static void HitTest(SwirlEffect& e, PixelView* alpha, std::int32_t v, std::int32_t h, std::int32_t* coverage,
                      SpriteRecord* record);
};

// The twist at a frame of the pass, not reduced.
inline std::int32_t SwirlAngleAt(const SwirlEffect& e, std::int32_t frame) {
  return Add32(e.baseAngle, EasedPosition(e.profile, e.ease, frame));
}

}  // namespace tessera
