#include "effects/geometric/rotate-box.h"

#include "effects/geometric/angle-units.h"
#include "framework/portable-math.h"
#include "interface/wrapping.h"

namespace tessera {

CornerPolar CornerOf(std::int32_t w, std::int32_t h) {
  // Squares in 32 bits, as the machine takes them (beyond 46340 pixels they wrap).
  const double sum = static_cast<double>(Add32(Mul32(w, w), Mul32(h, h)));
  const float radius = static_cast<float>(math::Sqrt(sum) / 2.0);
  const float angle = static_cast<float>(math::Asin((w / -2.0) / radius));
  return {radius, angle};
}

float StepsToRadiansFloat(std::int32_t angle) { return static_cast<float>(angle * kTwoPi / kStepsPerTurn); }

Rect RotatedBox(const AngleTables& t, std::int32_t angle, const Rect& p) {
  const std::int32_t n = TableIndex(angle);
  const std::int32_t cA = t.cos[n], sA = t.sin[n];
  const std::int32_t cB = t.cos[TableIndex(n + kQuarterTurn)], sB = t.sin[TableIndex(n + kQuarterTurn)];
  const std::int32_t w = p.width, h = p.height;
  const CornerPolar corner = CornerOf(w, h);
  const float phi = corner.angle + StepsToRadiansFloat(n);
  const std::int32_t cx = Add32(p.left, w >> 1), cy = Add32(p.top, h >> 1);
  // The top-left corner at x = r sin(phi), y = -r cos(phi); the others along the turned
  // edges, each edge vector (w cA, w sA) and (h cB, h sB) brought back by >> 8.
  const std::int32_t x0 = TruncToInt32(math::Sin(phi) * corner.radius + cx);
  const std::int32_t y0 = TruncToInt32(math::Cos(phi + kPi) * corner.radius + cy);
  const std::int32_t wx = Mul32(w, cA) >> kTableShift, wy = Mul32(w, sA) >> kTableShift;
  const std::int32_t hx = Mul32(h, cB) >> kTableShift, hy = Mul32(h, sB) >> kTableShift;
  const std::int32_t xs[4] = {x0, Add32(x0, wx), Add32(x0, hx), Add32(Add32(x0, hx), wx)};
  const std::int32_t ys[4] = {y0, Add32(y0, wy), Add32(y0, hy), Add32(Add32(y0, hy), wy)};
  std::int32_t minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
  for (int i = 1; i < 4; ++i) {
    if (xs[i] < minX) minX = xs[i];
    if (xs[i] > maxX) maxX = xs[i];
    if (ys[i] < minY) minY = ys[i];
    if (ys[i] > maxY) maxY = ys[i];
  }
  Rect q;
  q.SetLeft(minX);
  q.SetTop(minY);
  q.SetRight(maxX);
  q.SetBottom(maxY);
  return q;
}

bool PointInTurnedRect(std::int32_t angle, const Rect& p, Point point) {
  const std::int32_t cx = Add32(p.left, p.width >> 1), cy = Add32(p.top, p.height >> 1);
  const double dx = Sub32(point.h, cx), dy = Sub32(point.v, cy);
  // The squares are exact in double for any 32-bit difference below 2^26.5.
  const float dist = static_cast<float>(math::Sqrt(dx * dx + dy * dy));
  if (dist == 0.0f) return true;
  // The point's angle from the positive x axis, clockwise on the screen, then turned back.
  float theta = static_cast<float>(math::Asin(dy / dist));
  if (dx < 0) theta = static_cast<float>(kPi - theta);
  const double back = static_cast<double>(theta) - StepsToRadiansFloat(angle);
  const std::int32_t x = Add32(cx, TruncToInt32(math::Cos(back) * dist));
  const std::int32_t y = Add32(cy, TruncToInt32(math::Sin(back) * dist));
  return p.left <= x && x < p.right && p.top <= y && y < p.bottom;
}

}  // namespace tessera
