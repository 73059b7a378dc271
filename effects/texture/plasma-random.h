// The random source that seeds the plasma layers: a linear congruential generator that is
// never seeded. One state per thread, shared by every instance drawing on it, starting at 1.
#pragma once

#include <cstdint>

namespace tessera {

constexpr std::int32_t kPlasmaRandomMax = 0x7fff;  // values lie in 0..32767

// The next value of this thread's sequence: state = state * 214013 + 2531011 (mod 2^32),
// value = (state >> 16) & 0x7fff. The first values are 41, 18467, 6334, 26500, ...
std::int32_t NextPlasmaRandom();

}  // namespace tessera
