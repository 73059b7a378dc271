// Magnify: a lens that draws the sprite's colours scaled about a chosen point, inside the
// sprite's unchanged outline. The scale is a sample step in 1/256 pixel (25600 / percentage)
// that can be held still or animated along the shared eased timeline.
#pragma once

#include <cstdint>

#include "compositing/render-skeleton.h"
#include "effects/common/effect-traits.h"
#include "effects/geometric/magnify-params.h"
#include "framework/timeline.h"
#include "interface/effect-interface.h"
#include "interface/rect.h"
#include "interface/wrapping.h"

namespace tessera {

constexpr std::int32_t kUnitSampleStep = 256;       // one source pixel per destination pixel
constexpr std::int32_t kPercentSampleSteps = 25600;  // sampleStep = 25600 / percentage

struct MagnifyEffect {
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
  std::int32_t startStep;   // sample step at frame 0 of the pass
  std::int32_t sampleStep;  // sample step of the frame being drawn
  std::int32_t curMagX, curMagY;      // magnification point of the frame being drawn
  std::int32_t magPointX, magPointY;  // pixels from the sprite's centre, x right, y down
  Point colourAnchor;  // column and row of the colour view that the sprite's centre shows
  std::int32_t interpolation;   // 0 never, 1 always, 2 while at rest
  std::int32_t interpolateNow;  // one-shot counter of InterpolateNow
  std::int32_t stepX, stepY;    // sample steps handed to the kernels

  static constexpr EffectTraits kTraits = {
      "magnify", "Magnify", 107, 0, kMagnifyParams, kMagnifyParamCount,
      NeedsFrameRule::kRunningClipOrStatic, AtRestRule::kStaticOrDoneUnlessClip,
      RedrawRule::kWhenAnimated, RedrawRule::kAlways,
      /*resetWritesSecondFlag=*/false, /*hasPlanes=*/false, /*hasHitTest=*/false,
      /*hasFunctions=*/true};

  static ErrorCode Init(MagnifyEffect& e);
  static void Cleanup(MagnifyEffect&) {}
  static void ResetAnimation(MagnifyEffect& e);
  static ErrorCode ApplyParams(MagnifyEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode CallFunction(MagnifyEffect& e, Symbol function, std::int32_t count, HostValue* args,
                                std::int32_t first, HostValue* result, HostServices* services,
                                std::int32_t* stateChange, std::int32_t* redraw);
  static ErrorCode Draw(MagnifyEffect& e, const RenderRequest& request);
};

// The sample step at a frame of the pass: the base plus the eased distance.
inline std::int32_t SampleStepAt(const MagnifyEffect& e, std::int32_t frame) {
  return Add32(e.startStep, EasedPosition(e.profile, e.ease, frame));
}

}  // namespace tessera
