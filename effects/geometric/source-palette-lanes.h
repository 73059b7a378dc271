// The palette's 256 entries as lanes, made once per kernel call when the source policy reads
// indices, for the lane readers of compositing/resample-spans.h (WithLaneReader).
#pragma once

#include "compositing/lanes/converters.h"
#include "compositing/lanes/lane.h"
#include "interface/inverse-palette.h"

namespace tessera {

template <class Src>
struct SourcePaletteLanes {
  explicit SourcePaletteLanes(const InversePalette* palette) {
    if constexpr (Src::kNeedsPalette) lanes::PaletteLanes(*palette, table);
  }
  Lane table[Src::kNeedsPalette ? InversePalette::kMaxEntries : 1] = {};
};

}  // namespace tessera
