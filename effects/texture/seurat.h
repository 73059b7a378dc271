// Seurat: the sprite painted as a field of coloured dots. Several layers of the plasma map
// drift over the sprite; wherever any layer shows a set cell over a visible pixel, a dot in
// that pixel's colour is painted, and nothing else of the sprite is drawn. #speed drifts
// the layers (7 normal), #intensity is the number of layers, #radius the dot size (1 to 3).
// Drawn into planes, the sprite's alpha becomes its dots.
#pragma once

#include <cstdint>

#include "compositing/lanes/lane.h"
#include "compositing/render-skeleton.h"
#include "effects/common/effect-traits.h"
#include "effects/common/plane-request.h"
#include "effects/texture/plasma-texture.h"
#include "effects/texture/seurat-params.h"
#include "interface/effect-interface.h"

namespace tessera {

struct SeuratEffect {
  InstanceHeader header;
  std::int32_t animMode;   // always 2 (infinite)
  std::int32_t numFrames;  // unused: Seurat has no passes
  std::int32_t done;       // 1 while the dots stand still (after stop)
  Symbol symbol;
  ParamEntry* params;
  PlasmaTexture texture;
  std::int32_t radius;  // stored as given; the dot shapes say how other values draw
  // The rows of lanes of frames onto 4-byte pixels (seurat-dot-lanes.h), for parts up to
  // laneRowsWidth pixels wide: grown by a wider frame and kept.
  Lane* laneRows;
  std::int32_t laneRowsWidth;

  static constexpr EffectTraits kTraits = {
      "seurat", "Seurat", 112, 1, kSeuratParams, kSeuratParamCount,
      NeedsFrameRule::kAlways, AtRestRule::kNever,
      RedrawRule::kNever, RedrawRule::kAlways,
      /*resetWritesSecondFlag=*/false, /*hasPlanes=*/true, /*hasHitTest=*/true,
      /*hasFunctions=*/false};

  static ErrorCode Init(SeuratEffect& e);
  static void Cleanup(SeuratEffect& e);
  static void ResetAnimation(SeuratEffect& e);
  static ErrorCode ApplyParams(SeuratEffect& e, const HostValue* list, HostServices* services,
                               std::int32_t* stateChange);
  static ErrorCode Draw(SeuratEffect& e, const RenderRequest& request);
  static ErrorCode DrawPlanes(SeuratEffect& e, const PlaneRequest& request);
  static void HitTest(SeuratEffect& e, PixelView* alpha, std::int32_t v, std::int32_t h,
                      std::int32_t* coverage, SpriteRecord* record);
};

}  // namespace tessera
