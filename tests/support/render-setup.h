// One render's worth of host-side state: a stage, the sprite's colour and alpha views, the
// run list, the palette of 8-bit views and the sprite record, with the request's values.
#pragma once

#include <cstdint>
#include <vector>

#include "host/effect-instance.h"
#include "host/host.h"
#include "host/image.h"
#include "host/palette.h"
#include "host/run-list.h"
#include "interface/effect-interface.h"

namespace tessera::testing {

struct RenderSetup {
  RenderSetup(host::Host& host, std::int32_t spriteWidth, std::int32_t spriteHeight, host::ImageFormat stageFormat,
              host::ImageFormat colourFormat, std::int32_t stageWidth = 0, std::int32_t stageHeight = 0)
      : destination(stageWidth ? stageWidth : spriteWidth, stageHeight ? stageHeight : spriteHeight, stageFormat),
        colour(spriteWidth, spriteHeight, colourFormat),
        alpha(spriteWidth, spriteHeight, host::ImageFormat{8, 1, 0}),
        palette(host.Services()) {
    record.opaqueThreshold = 255;
    record.transparentThreshold = 0;
    for (int i = 0; i < SpriteRecord::kRectSlots; ++i) record.rects[i] = rectSlots[i];
    update = destination.View().bounds;
  }

  // Slot 11 with this setup's values; the run list is rebuilt from the alpha view.
  ErrorCode Render(host::EffectInstance& effect) {
    runs = host::BuildRunList(alpha);
    return effect.Ops().Render(effect.Interface(), &destination.View(), &colour.View(), &update, &alpha.View(),
                               useRuns ? runs.data() : nullptr, palette.Get(), blendLevel, drawFlag, clip,
                               copyFlag, &record);
  }
  ErrorCode RenderPlanes(host::EffectInstance& effect, host::Image& colourPlane, host::Image& alphaPlane) {
    runs = host::BuildRunList(alpha);
    return effect.Ops().RenderPlanes(effect.Interface(), &colourPlane.View(), &alphaPlane.View(), &colour.View(),
                                     &alpha.View(), &update, runs.data(), palette.Get(), blendLevel, drawFlag,
                                     clip, &record);
  }

  host::Image destination;
  host::Image colour;
  host::Image alpha;
  std::vector<std::uint16_t> runs;
  host::HostPalette palette;
  SpriteRecord record{};
  std::int32_t rectSlots[SpriteRecord::kRectSlots][4] = {};
  Rect update;
  std::int32_t blendLevel = 255;
  std::int32_t drawFlag = 1;
  std::int32_t clip = 0;
  std::int32_t copyFlag = 0;
  bool useRuns = true;
};

}  // namespace tessera::testing
