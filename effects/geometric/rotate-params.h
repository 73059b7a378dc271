// Rotate's Lingo properties, in table order.
#pragma once

#include "framework/param-table.h"

namespace tessera {

// Each value is the index of its row in kRotateParams, so a property is added, moved or removed in
// both lists at once: kRotDegrees is 4, and row 4 counted from 0 is "degrees".
enum RotateParamRow {
  kRotAnimMode,
  kRotInterpolation,
  kRotNumFrames,
  kRotFramesPerRevolution,
  kRotDegrees,
  kRotStartDegrees,
  kRotEndDegrees,
  kRotRadians,
  kRotStartRadians,
  kRotEndRadians,
  kRotFlip,
  kRotRelativeTo,
  kRotRelativeToX,
  kRotRelativeToY,
  kRotOffsetAngle,
  kRotOffsetAngleRad,
  kRotEaseIn,
  kRotEaseOut,
  kRotDeltaDegrees,
  kRotDeltaRadians,  // published as an integer, read as a float
  // Must stay last: it then equals the number of rows, 20, which sizes the table.
  kRotateParamCount
};

// A surplus row fails to compile, but swapped rows do not, and every later use of those indices
// would read the wrong property.
inline constexpr ParamRow kRotateParams[kRotateParamCount] = {
    {"animMode", 100, kValueSymbol},          {"interpolation", 101, kValueInteger},
    {"numFrames", 102, kValueInteger},        {"framesPerRevolution", 303, kValueInteger},
    {"degrees", 304, kValueInteger},          {"startDegrees", 305, kValueInteger},
    {"endDegrees", 306, kValueInteger},       {"radians", 307, kValueFloat},
    {"startRadians", 308, kValueFloat},       {"endRadians", 309, kValueFloat},
    {"flip", 310, kValueInteger},             {"relativeTo", 311, kValuePoint},
    {"relativeToX", 312, kValueInteger},      {"relativeToY", 313, kValueInteger},
    {"offsetAngle", 314, kValueInteger},      {"offsetAngleRad", 315, kValueFloat},
    {"easeIn", 316, kValueInteger},           {"easeOut", 317, kValueInteger},
    {"deltaDegrees", 318, kValueInteger},     {"deltaRadians", 319, kValueInteger},
};

}  // namespace tessera
