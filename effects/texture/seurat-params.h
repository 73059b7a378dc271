// Seurat's Lingo properties, in table order. Rows 1 and 2 are empty; #animMode is published
// but not read.
#pragma once

#include "framework/param-table.h"

namespace tessera {

enum SeuratParamRow {
  kSeuratAnimMode,  // published only
  kSeuratUnused1,
  kSeuratUnused2,
  kSeuratSpeed,
  kSeuratIntensity,
  kSeuratRadius,
  kSeuratParamCount
};

inline constexpr ParamRow kSeuratParams[kSeuratParamCount] = {
    {"animMode", 100, kValueSymbol},   {nullptr, 0, 0},
    {nullptr, 0, 0},                   {"speed", 900, kValueInteger},
    {"intensity", 901, kValueInteger}, {"radius", 902, kValueInteger},
};

}  // namespace tessera
