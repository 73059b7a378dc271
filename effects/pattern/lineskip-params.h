// Line Skip's Lingo properties, in table order. Rows marked "published only" are read by no one.
#pragma once

#include "framework/param-table.h"

namespace tessera {

enum LineSkipParamRow {
  kLineSkipAnimMode,
  kLineSkipInterpolation,  // published only
  kLineSkipNumFrames,
  kLineSkipLinesToSkip,
  kLineSkipLinesToDraw,
  kLineSkipStartSkip,
  kLineSkipStartDraw,
  kLineSkipEndSkip,  // read when linesToSkip is absent
  kLineSkipEndDraw,  // read when linesToDraw is absent
  kLineSkipOffset,
  kLineSkipStartOffset,
  kLineSkipEndOffset,  // read when offset is absent
  kLineSkipParamCount
};

inline constexpr ParamRow kLineSkipParams[kLineSkipParamCount] = {
    {"animMode", 100, kValueSymbol},     {"interpolation", 101, kValueInteger},
    {"numFrames", 102, kValueInteger},   {"linesToSkip", 603, kValueInteger},
    {"linesToDraw", 604, kValueInteger}, {"startSkip", 605, kValueInteger},
    {"startDraw", 606, kValueInteger},   {"endSkip", 607, kValueInteger},
    {"endDraw", 608, kValueInteger},     {"offset", 609, kValueInteger},
    {"startOffset", 610, kValueInteger}, {"endOffset", 611, kValueInteger},
};

}  // namespace tessera
