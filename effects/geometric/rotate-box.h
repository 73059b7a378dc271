// The geometry of a turned rectangle: the box it needs, and whether a point lies in it.
#pragma once

#include <cstdint>

#include "effects/geometric/angle-tables.h"
#include "interface/rect.h"

namespace tessera {

// The smallest whole-pixel box that holds `p` turned about its centre by `angle` steps
// (any size; only its table index counts). The box of an angle and of its negative agree.
Rect RotatedBox(const AngleTables& tables, std::int32_t angle, const Rect& p);

// Whether `point`, turned back about p's centre by `angle` steps, falls inside p.
bool PointInTurnedRect(std::int32_t angle, const Rect& p, Point point);

// The radius and the corner angle of a w x h rectangle, as the turned box and the start
// position of a render compute them: r = sqrt(w^2 + h^2) / 2 and the top-left corner's
// angle clockwise from straight up, asin((w / -2) / r), both rounded to float.
struct CornerPolar {
  float radius;
  float angle;
};
CornerPolar CornerOf(std::int32_t w, std::int32_t h);
// angle * 6.283185307 / 256, rounded to float.
float StepsToRadiansFloat(std::int32_t angle);

}  // namespace tessera
