// Swirl's hit test: the coverage under a point of the twisted sprite. The point is turned
// back about the sprite's centre in polar form (its radius and its angle clockwise from
// straight up, plus the twist there), so it uses the halves rounded down.
#include "effects/geometric/swirl.h"

#include "effects/geometric/angle-units.h"
#include "framework/portable-math.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

std::int32_t AtLeastZero(std::int32_t v) { return v > 0 ? v : 0; }

}  // namespace

void SwirlEffect::HitTest(SwirlEffect& e, PixelView* alpha, std::int32_t v, std::int32_t h, std::int32_t* coverage,
                          SpriteRecord* record) {
  if (coverage == nullptr) return;
  *coverage = 0;
  const std::int32_t* placed = record != nullptr ? record->Slot(SpriteRecord::kHitTestSlot) : nullptr;
  if (alpha == nullptr || placed == nullptr) return;
  Rect sprite = alpha->bounds;
  sprite.CentreOn(Rect(placed[0], placed[1], placed[2], placed[3]));
  const std::int32_t halfWidth = sprite.width >> 1;
  const std::int32_t halfHeight = sprite.height >> 1;
  // A sprite 1 pixel wide or high has a half of 0 to divide by: it is never hit.
  if (halfWidth == 0 || halfHeight == 0) return;

  const std::int32_t dx = Sub32(Sub32(h, sprite.left), halfWidth);
  const std::int32_t dy = Sub32(Sub32(v, sprite.top), halfHeight);
  const float perRow = static_cast<float>(e.swirlAngle) / static_cast<float>(halfHeight);
  const float rowTwist = static_cast<float>(AtLeastZero(Sub32(halfHeight, Abs32(dy)))) * perRow;
  const float perColumn = rowTwist / static_cast<float>(halfWidth);
  const std::int32_t k = TableIndex(TruncToInt32(static_cast<float>(AtLeastZero(Sub32(halfWidth, Abs32(dx)))) * perColumn));

  // Squares in double: a point far outside the box must not wrap onto the centre.
  const double x = dx, y = dy;
  const float radius = static_cast<float>(math::Sqrt(x * x + y * y));
  double theta = radius == 0.0f ? 0.0 : math::Asin(static_cast<float>(dx) / radius);
  if (dy > 0) theta = kPi - theta;
  const std::int32_t k2 = TableIndex(Add32(TruncToInt32(kStepsPerTurn * theta / kTwoPiFacing), k));
  const std::int32_t sx = TruncToInt32(static_cast<float>(e.tables.sin[k2]) * radius) >> kTableShift;
  const std::int32_t sy = TruncToInt32(static_cast<float>(e.tables.cos[TableIndex(k2 + kHalfTurn)]) * radius) >> kTableShift;

  const Rect& b = alpha->bounds;
  const std::int32_t column = Add32(Sub32(halfWidth, b.left), sx);
  const std::int32_t row = Add32(Sub32(halfHeight, b.top), sy);
  if (column < 0 || column >= b.width || row < 0 || row >= b.height) return;
  ErrorCode error = kOk;
  const std::uint8_t* top = alpha->TopRow(&error);
  if (error != kOk || top == nullptr) return;
  *coverage = top[static_cast<std::ptrdiff_t>(row) * alpha->negRowBytes +
                  static_cast<std::ptrdiff_t>(column) * alpha->bytesPerPixel];
}

}  // namespace tessera
