// SpriteRecord: the host's record of a sprite that every render and hit test receives.
#pragma once

#include <cstdint>

namespace tessera {

// One rectangle slot: four 32-bit values in the order left, top, right, bottom.
using RecordRect = std::int32_t[4];

struct SpriteRecord {
  static constexpr int kRectSlots = 7;
  static constexpr int kBoxSlot = 2;        // Render reports the box it drew here
  static constexpr int kPlaneBoxSlot = 6;   // RenderPlanes reports its box here too
  static constexpr int kHitTestSlot = 7;    // the rectangle HitTest centres the sprite on

  std::int32_t opaqueThreshold;       // alpha at or above: opaque (default 255)
  std::int32_t transparentThreshold;  // alpha at or below: transparent (default 0)
  std::int32_t* rects[kRectSlots];    // slot n is rects[n - 1]; each may be none

  std::int32_t* Slot(int n) const { return rects[n - 1]; }
};

#if defined(_WIN32) && defined(__i386__)
static_assert(sizeof(SpriteRecord) == 36, "two thresholds and seven pointers");
#endif

}  // namespace tessera
