// PlaceSprite: centres the sprite over the destination and narrows the update rectangle.
#pragma once

#include <cstdint>

#include "interface/pixel-view.h"
#include "interface/rect.h"

namespace tessera {

enum Placement : std::int32_t {
  kPlacedNothing = 0,  // the update rectangle misses the sprite
  kPlacedWhole = 1,    // the update rectangle is the whole sprite
  kPlacedPart = 2,     // a part of the sprite
};

// `sprite` comes in as the alpha view's bounds and leaves centred over the destination;
// `update` leaves as its intersection with the destination and the sprite.
inline std::int32_t PlaceSprite(const PixelView& alpha, const PixelView& destination, Rect& update,
                                Rect& sprite) {
  const Rect& d = destination.bounds;
  const Rect& a = alpha.bounds;
  const std::int32_t dx = Sub32(Add32(d.left, d.width >> 1), a.width >> 1);
  const std::int32_t dy = Sub32(Add32(d.top, d.height >> 1), a.height >> 1);
  sprite.Offset(dx, dy);
  update.Intersect(d);
  update.Intersect(sprite);
  if (update.area == 0) return kPlacedNothing;
  return update.Equals(sprite) ? kPlacedWhole : kPlacedPart;
}

}  // namespace tessera
