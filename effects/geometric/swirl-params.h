// Swirl's Lingo properties, in table order.
#pragma once

#include "framework/param-table.h"

namespace tessera {

enum SwirlParamRow {
  kSwirlAnimMode,
  kSwirlInterpolation,
  kSwirlNumFrames,
  kSwirlDegrees,
  kSwirlRadians,
  kSwirlStartDegrees,
  kSwirlStartRadians,
  kSwirlEndDegrees,
  kSwirlEndRadians,
  kSwirlDeltaDegrees,
  kSwirlDeltaRadians,
  kSwirlEaseIn,
  kSwirlEaseOut,
  kSwirlParamCount
};

// "deltaRadians" is published with the integer type although it is read as a float.
inline constexpr ParamRow kSwirlParams[kSwirlParamCount] = {
    {"animMode", 100, kValueSymbol},      {"interpolation", 101, kValueInteger},
    {"numFrames", 102, kValueInteger},    {"degrees", 504, kValueInteger},
    {"radians", 507, kValueFloat},        {"startDegrees", 505, kValueInteger},
    {"startRadians", 508, kValueFloat},   {"endDegrees", 506, kValueInteger},
    {"endRadians", 509, kValueFloat},     {"deltaDegrees", 518, kValueInteger},
    {"deltaRadians", 519, kValueInteger}, {"easeIn", 516, kValueInteger},
    {"easeOut", 517, kValueInteger},
};

}  // namespace tessera
