// RGB's Lingo properties, in table order. Rows marked "published only" are read by no one.
#pragma once

#include "framework/param-table.h"

namespace tessera {

enum RgbParamRow {
  kRgbAnimMode,
  kRgbInterpolation,  // published only
  kRgbNumFrames,
  kRgbRedShift,
  kRgbGreenShift,
  kRgbBlueShift,
  kRgbStartRed,
  kRgbStartGreen,
  kRgbStartBlue,
  kRgbEndRed,
  kRgbEndGreen,
  kRgbEndBlue,
  kRgbColorShift,  // published only
  kRgbStartShift,  // published only
  kRgbEndShift,    // published only
  kRgbRed,         // published only
  kRgbGreen,       // published only
  kRgbBlue,        // published only
  kRgbEaseIn,
  kRgbEaseOut,
  kRgbParamCount
};

inline constexpr ParamRow kRgbParams[kRgbParamCount] = {
    {"animMode", 100, kValueSymbol},   {"interpolation", 101, kValueInteger},
    {"numFrames", 102, kValueInteger}, {"redShift", 103, kValueInteger},
    {"greenShift", 104, kValueInteger}, {"blueShift", 105, kValueInteger},
    {"startRed", 106, kValueInteger},  {"startGreen", 107, kValueInteger},
    {"startBlue", 108, kValueInteger}, {"endRed", 109, kValueInteger},
    {"endGreen", 110, kValueInteger},  {"endBlue", 111, kValueInteger},
    {"colorShift", 112, kValuePropList}, {"startShift", 113, kValuePropList},
    {"endShift", 114, kValuePropList}, {"red", 115, kValueInteger},
    {"green", 116, kValueInteger},     {"blue", 117, kValueInteger},
    {"easeIn", 118, kValueInteger},    {"easeOut", 119, kValueInteger},
};

}  // namespace tessera
