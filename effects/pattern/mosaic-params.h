// Mosaic's Lingo properties, in table order. Rows marked "published only" are read by no one.
#pragma once

#include "framework/param-table.h"

namespace tessera {

enum MosaicParamRow {
  kMosaicAnimMode,
  kMosaicInterpolation,  // published only
  kMosaicNumFrames,
  kMosaicXResolution,
  kMosaicYResolution,
  kMosaicStartXRes,
  kMosaicStartYRes,
  kMosaicEndXRes,  // read when xResolution is absent
  kMosaicEndYRes,  // read when yResolution is absent
  kMosaicChangeColorFlag,
  kMosaicParamCount
};

inline constexpr ParamRow kMosaicParams[kMosaicParamCount] = {
    {"animMode", 100, kValueSymbol},      {"interpolation", 101, kValueInteger},
    {"numFrames", 102, kValueInteger},    {"xResolution", 403, kValueInteger},
    {"yResolution", 404, kValueInteger},  {"startXRes", 405, kValueInteger},
    {"startYRes", 406, kValueInteger},    {"endXRes", 407, kValueInteger},
    {"endYRes", 408, kValueInteger},      {"changeColorFlag", 409, kValueInteger},
};

}  // namespace tessera
