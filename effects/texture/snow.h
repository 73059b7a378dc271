// Snow: drifting static. Several layers of the plasma map drift over the sprite; at every
// pixel their cells are added, shifted down by 6 - #strength, and the result raises or
// lowers the channels by the colouring of #chroma. #speed drifts the layers (7 normal,
// 0 frozen), #intensity is the number of layers. Alpha is never changed.
#pragma once

#include <cstdint>

#include "compositing/render-skeleton.h"
#include "effects/common/effect-traits.h"
#include "effects/texture/plasma-texture.h"
#include "effects/texture/snow-params.h"
#include "interface/effect-interface.h"

namespace tessera {

struct SnowEffect {
  InstanceHeader header;
  std::int32_t animMode;   // 0 while frozen by #speed 0, else 2 (infinite)
  std::int32_t numFrames;  // unused: Snow has no passes
  std::int32_t done;       // 1 while the snow stands still
  Symbol symbol;
  ParamEntry* params;
  PlasmaTexture texture;
  std::int32_t noiseShift;  // 6 - #strength
  std::int32_t chromaBits;  // kept from frame to frame
  std::int32_t chromaMask;

  static constexpr EffectTraits kTraits = {
      "snow", "Snow", 113, 0, kSnowParams, kSnowParamCount,
      NeedsFrameRule::kRunning, AtRestRule::kStatic,
      RedrawRule::kAlways, RedrawRule::kAlways,
      /*resetWritesSecondFlag=*/false, /*hasPlanes=*/false, /*hasHitTest=*/false,
      /*hasFunctions=*/false};

  static ErrorCode Init(SnowEffect& e);
  static void Cleanup(SnowEffect& e);
  static void ResetAnimation(SnowEffect& e);
  static ErrorCode ApplyParams(SnowEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode Draw(SnowEffect& e, const RenderRequest& request);
};

}  // namespace tessera
