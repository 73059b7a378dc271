// HSB: shifts or forces the hue, saturation and brightness of every pixel, held still or
// animated, and draws the result through the sprite's alpha.
#pragma once

#include <cstdint>

#include "compositing/render-skeleton.h"
#include "effects/colour/hsb-params.h"
#include "effects/common/effect-traits.h"
#include "framework/timeline.h"
#include "interface/effect-interface.h"

namespace tessera {

constexpr int kHsbChannels = 3;  // hue, saturation, brightness, in that order in every array below

struct HSBEffect {
  InstanceHeader header;
  std::int32_t animMode;
  std::int32_t numFrames;  // infinite mode: frames of one hue turn
  std::int32_t frame;
  std::int32_t step;
  std::int32_t done;
  Symbol symbol;
  ParamEntry* params;
  EaseFrames ease;  // shared by the three profiles
  EaseProfile profile[kHsbChannels];
  std::int32_t base[kHsbChannels];     // values at frame 0 of the pass
  std::int32_t current[kHsbChannels];  // values of the frame being drawn
  // The forced absolute value of each channel, or kNoValue while the channel is shifted.
  std::int32_t force[kHsbChannels];

  static constexpr EffectTraits kTraits = {
      "hsb", "HSB", 111, 0, kHsbParams, kHsbParamCount,
      NeedsFrameRule::kRunningOrStatic, AtRestRule::kStaticOrDone,
      RedrawRule::kWhenAnimated, RedrawRule::kWhenAnimated,
      /*resetWritesSecondFlag=*/true, /*hasPlanes=*/false, /*hasHitTest=*/false,
      /*hasFunctions=*/false};

  static ErrorCode Init(HSBEffect& e);
  static void Cleanup(HSBEffect&) {}
  static void ResetAnimation(HSBEffect& e);
  static ErrorCode ApplyParams(HSBEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode Draw(HSBEffect& e, const RenderRequest& request);
};

}  // namespace tessera
