#include "effects/geometric/swirl-packed-source.h"

#include "effects/geometric/swirl-span-positions.h"

namespace tessera {

std::int64_t SwirlPackedLanes(const Rect& box, bool neighbours) {
  const std::int64_t reach = neighbours ? 1 : 0;
  const std::int64_t columns = box.width + reach, rows = box.height + reach;
  if (box.area <= 0 || !FitsPairs(columns * kLaneBytes)) return 0;
  constexpr std::int64_t kOutsideLane = 1;
  return columns * rows + kOutsideLane;
}

}  // namespace tessera
