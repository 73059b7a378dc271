/*
 * Picks interpolated or plain sampling from the property and a caller-held countdown.
 */
#include "effects/geometric/sampling-decision.h"

#include "interface/wrapping.h"

namespace tessera {

bool UseInterpolation(std::int32_t done, std::int32_t interpolation, std::int32_t& interpolateNow) {
  // Spent again below, so each call at rest returns true and leaves 0.
  if (done == 1 && interpolation == kInterpolateAtRest) interpolateNow = 1;
  if (interpolateNow == 0) return interpolation == kInterpolateAlways;
  // A pending count overrides even kInterpolateNever: 3 gives three interpolated calls.
  interpolateNow = Sub32(interpolateNow, 1);
  return true;
}

}  // namespace tessera
