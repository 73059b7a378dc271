// Swirl's bilinear source packed for the AVX2 gathers: every pixel of the frame's source box
// (the neighbours' column and row included) as one lane, its colour's channels with its
// coverage in the fourth byte, laid out as the colour view's rows are, so that the span
// positions' colour offsets address it as they are. Four-byte colour pixels only, as the
// gathers read them.
#pragma once

#include <cstdint>

#include "compositing/lanes/lane.h"
#include "effects/geometric/swirl-kernels.h"

namespace tessera {

// The lanes a packed copy of f's source box takes (with `neighbours`, bilinear frames', the
// column right of it and the row below too), or 0 where the frame has none: colour pixels
// of another size, rows that are not a whole number of lanes, an empty box.
std::int64_t SwirlPackedLanes(const SwirlFrame& f, bool neighbours);

// Packs f's source box into `room` (at least SwirlPackedLanes(f, neighbours) lanes) and
// points f at it.
void PackSwirlSource(SwirlFrame& f, Lane* room, bool neighbours);

}  // namespace tessera
