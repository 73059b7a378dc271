// HSB's Lingo properties, in table order. Rows marked "published only" are read by no one.
#pragma once

#include "framework/param-table.h"

namespace tessera {

enum HsbParamRow {
  kHsbAnimMode,
  kHsbInterpolation,  // published only
  kHsbNumFrames,
  kHsbHueShift,
  kHsbSatShift,
  kHsbBrightShift,
  kHsbStartHue,
  kHsbStartSat,
  kHsbStartBright,
  kHsbEndHue,
  kHsbEndSat,
  kHsbEndBright,
  kHsbColorShift,  // published only
  kHsbStartShift,  // published only
  kHsbEndShift,    // published only
  kHsbHue,         // published only
  kHsbSaturation,  // published only
  kHsbBrightness,  // published only
  kHsbEaseIn,
  kHsbEaseOut,
  kHsbForceHue,
  kHsbForceSat,
  kHsbForceBright,
  kHsbParamCount
};

inline constexpr ParamRow kHsbParams[kHsbParamCount] = {
    {"animMode", 100, kValueSymbol},     {"interpolation", 101, kValueInteger},
    {"numFrames", 102, kValueInteger},   {"hueShift", 803, kValueInteger},
    {"satShift", 804, kValueInteger},    {"brightShift", 805, kValueInteger},
    {"startHue", 806, kValueInteger},    {"startSat", 807, kValueInteger},
    {"startBright", 808, kValueInteger}, {"endHue", 809, kValueInteger},
    {"endSat", 810, kValueInteger},      {"endBright", 811, kValueInteger},
    {"colorShift", 812, kValuePropList}, {"startShift", 813, kValuePropList},
    {"endShift", 814, kValuePropList},   {"hue", 815, kValueInteger},
    {"saturation", 816, kValueInteger},  {"brightness", 817, kValueInteger},
    {"easeIn", 818, kValueInteger},      {"easeOut", 819, kValueInteger},
    {"forceHue", 820, kValueInteger},    {"forceSat", 821, kValueInteger},
    {"forceBright", 822, kValueInteger},
};

}  // namespace tessera
