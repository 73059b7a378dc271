// The hit test on the turned sprite: the point is turned back by the current angle about
// the sprite's centre (in polar form, through the tables) and the alpha byte read there.
#include <cstddef>

#include "effects/geometric/angle-units.h"
#include "effects/geometric/rotate.h"
#include "framework/portable-math.h"

namespace tessera {

void RotateEffect::HitTest(RotateEffect& e, PixelView* alpha, std::int32_t v, std::int32_t h,
                           std::int32_t* coverage, SpriteRecord* record) {
  std::int32_t answer = 0;
  const std::int32_t* placedOn = record != nullptr ? record->Slot(SpriteRecord::kHitTestSlot) : nullptr;
  if (alpha != nullptr && placedOn != nullptr) {
    const Rect& bounds = alpha->bounds;
    Rect sprite = bounds;
    sprite.CentreOn(Rect(placedOn[0], placedOn[1], placedOn[2], placedOn[3]));
    const std::int32_t w = bounds.width, ht = bounds.height;
    const std::int32_t n = InverseIndex(e);
    // The point from the sprite's centre, in polar form: r, and theta clockwise from up.
    const std::int32_t dx = Sub32(Sub32(h, sprite.left), w >> 1);
    const std::int32_t dy = Sub32(Sub32(v, sprite.top), ht >> 1);
    const float r = static_cast<float>(math::Sqrt(Add32(Mul32(dx, dx), Mul32(dy, dy))));
    double theta = 0.0;  // the centre itself maps to the centre pixel
    if (r != 0.0f) {
      theta = math::Asin(static_cast<double>(dx) / r);
      if (dy > 0) theta = kPi - theta;
    }
    if (e.flip != 0) theta = -theta;
    const std::int32_t k = TableIndex(Add32(TruncToInt32(kStepsPerTurn * theta / kTwoPiFacing), n));
    // Back on the upright sprite: x = r sin, y = -r cos = r cos(k + half a turn).
    const std::int32_t sx = TruncToInt32(static_cast<double>(e.tables.sin[k]) * r) >> kTableShift;
    const std::int32_t sy = TruncToInt32(static_cast<double>(e.tables.cos[TableIndex(k + kHalfTurn)]) * r) >> kTableShift;
    // Column and row from the view's top-left pixel, as the renders count them.
    const std::int32_t column = Add32(w >> 1, sx);
    const std::int32_t row = Add32(ht >> 1, sy);
    ErrorCode error = kOk;
    const std::uint8_t* top = alpha->TopRow(&error);
    if (top != nullptr && column >= 0 && column < w && row >= 0 && row < ht) {
      answer = top[static_cast<std::ptrdiff_t>(row) * alpha->negRowBytes +
                   static_cast<std::ptrdiff_t>(column) * alpha->bytesPerPixel];
    }
  }
  if (coverage != nullptr) *coverage = answer;
}

}  // namespace tessera
