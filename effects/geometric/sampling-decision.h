// Whether a frame of a geometric effect is sampled with interpolation.
#pragma once

#include <cstdint>

namespace tessera {

// The interpolation property's values; any other behaves like kInterpolateNever.
enum Interpolation : std::int32_t {
  kInterpolateNever = 0,
  kInterpolateAlways = 1,
  kInterpolateAtRest = 2,
};

// Run once per rendered frame. At rest with kInterpolateAtRest the one-shot counter is
// armed; a pending one-shot makes this frame interpolated and is used up.
bool UseInterpolation(std::int32_t done, std::int32_t interpolation, std::int32_t& interpolateNow);

}  // namespace tessera
