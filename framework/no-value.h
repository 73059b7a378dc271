// Marker values of the property readers.
#pragma once

#include <cstdint>

namespace tessera {

// A property that is absent or does not convert. A value equal to it cannot be told from
// an absent one.
constexpr std::int32_t kNoValue = 62001;
// An animMode symbol that is none of the six mode names.
constexpr std::int32_t kUnknownMode = 62002;

inline bool Present(std::int32_t value) { return value != kNoValue; }

}  // namespace tessera
