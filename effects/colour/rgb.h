// RGB: adds a signed shift to each of the red, green and blue channels, held still or
// animated, and draws the result through the sprite's alpha.
#pragma once

#include <cstdint>

#include "compositing/render-skeleton.h"
#include "effects/colour/rgb-params.h"
#include "effects/common/effect-traits.h"
#include "framework/timeline.h"
#include "interface/effect-interface.h"

namespace tessera {

constexpr int kRgbChannels = 3;  // red, green, blue, in that order in every array below

struct RGBEffect {
  InstanceHeader header;
  std::int32_t animMode;
  std::int32_t numFrames;
  std::int32_t frame;
  std::int32_t step;
  std::int32_t done;
  Symbol symbol;
  ParamEntry* params;
  EaseFrames ease;
  EaseProfile profile[kRgbChannels];
  std::int32_t base[kRgbChannels];     // shifts at frame 0 of the pass
  std::int32_t current[kRgbChannels];  // shifts of the frame being drawn

  static constexpr EffectTraits kTraits = {
      "rgb", "RGB", 104, 0, kRgbParams, kRgbParamCount,
      NeedsFrameRule::kRunningOrStatic, AtRestRule::kStaticOrDone,
      RedrawRule::kWhenAnimated, RedrawRule::kWhenAnimated,
      /*resetWritesSecondFlag=*/true, /*hasPlanes=*/false, /*hasHitTest=*/false,
      /*hasFunctions=*/false};

  static ErrorCode Init(RGBEffect& e);
  static void Cleanup(RGBEffect&) {}
  static void ResetAnimation(RGBEffect& e);
  static ErrorCode ApplyParams(RGBEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode Draw(RGBEffect& e, const RenderRequest& request);
};

}  // namespace tessera
