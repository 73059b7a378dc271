// Snow's Lingo properties, in table order. Rows 1 and 2 are empty; #animMode is published
// but not read (the mode follows #speed).
#pragma once

#include "framework/param-table.h"

namespace tessera {

enum SnowParamRow {
  kSnowAnimMode,  // published only
  kSnowUnused1,
  kSnowUnused2,
  kSnowSpeed,
  kSnowIntensity,
  kSnowStrength,
  kSnowChroma,
  kSnowParamCount
};

inline constexpr ParamRow kSnowParams[kSnowParamCount] = {
    {"animMode", 100, kValueSymbol}, {nullptr, 0, 0},
    {nullptr, 0, 0},                 {"speed", 700, kValueInteger},
    {"intensity", 701, kValueInteger}, {"strength", 702, kValueInteger},
    {"chroma", 703, kValueInteger},
};

}  // namespace tessera
