// RenderPlanes' arguments, gathered.
#pragma once

#include <cstdint>

#include "interface/effect-interface.h"

namespace tessera {

struct PlaneRequest {
  PixelView* colourPlane;  // 3 or more bytes per pixel
  PixelView* alphaPlane;   // 1 byte per pixel
  PixelView* colour;
  PixelView* alpha;
  Rect* update;            // plane coordinates
  const RunCount* runs;    // not read by any effect
  InversePalette* palette;
  std::int32_t blendLevel;
  std::int32_t drawFlag;
  std::int32_t clipArgument;
  SpriteRecord* record;
};

}  // namespace tessera
