// Magnify's Lingo properties, in table order.
#pragma once

#include "framework/param-table.h"

namespace tessera {

// Each value is a row number in both kMagnifyParams and the effect's own params array, so the
// order here must match the table's; kMagnifyParamCount stays last because it sizes the table.
enum MagnifyParamRow {
  kMagnifyAnimMode,
  kMagnifyInterpolation,
  kMagnifyNumFrames,
  kMagnifyPercentage,
  kMagnifyStartPercentage,
  kMagnifyEndPercentage,
  kMagnifyMagPoint,
  kMagnifyMagPointX,
  kMagnifyMagPointY,
  kMagnifyEaseIn,
  kMagnifyEaseOut,
  kMagnifyParamCount
};

// A row too many fails to compile, but two swapped rows would go unnoticed.
inline constexpr ParamRow kMagnifyParams[kMagnifyParamCount] = {
    {"animMode", 100, kValueSymbol},         {"interpolation", 101, kValueInteger},
    {"numFrames", 102, kValueInteger},       {"percentage", 203, kValueInteger},
    {"startPercentage", 204, kValueInteger}, {"endPercentage", 205, kValueInteger},
    {"magPoint", 206, kValuePoint},          {"magPointX", 207, kValueInteger},
    {"magPointY", 208, kValueInteger},       {"easeIn", 218, kValueInteger},
    {"easeOut", 219, kValueInteger},
};

}  // namespace tessera
