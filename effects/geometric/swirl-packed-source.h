// Swirl's source packed for the span samples: every pixel of the frame's source box (with
// bilinear samples, the column right of it and the row below too) as one lane, its colour
// through the kernel's lane reader with its coverage in the fourth byte, rows of lanes one
// after the other, and after them one lane of coverage 0 that plain samples outside the box
// read. The render gives the room; the first quadrant's kernel packs it with its reader,
// and every quadrant's positions then address the lanes instead of the two views.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/lanes/lane.h"
#include "effects/geometric/coverage-lanes.h"
#include "effects/geometric/swirl-kernels.h"

namespace tessera {

struct SwirlPackedSource {
  Lane* room = nullptr;  // at least SwirlPackedLanes(box, neighbours) lanes
  bool packed = false;   // the first quadrant has packed it
  std::int32_t down = 0;      // bytes from a row of lanes to the next
  std::int64_t centre = 0;    // bytes from `room` to the (maybe outside) centre pixel's lane
  std::int64_t outside = 0;   // bytes from the centre pixel's lane to the lane of coverage 0
};

// The lanes a packed copy of the source box takes (its lane of coverage 0 included), or 0
// where the spans could not address it: an empty box, or rows of lanes too long for the
// positions' 16-bit steps.
std::int64_t SwirlPackedLanes(const Rect& box, bool neighbours);

// Packs f's source box through `read` into f.packed's room, once per frame: true when the
// lanes are ready.
template <class Read>
bool PackSwirlSource(const SwirlFrame& f, const Read& read, bool neighbours) {
  SwirlPackedSource& s = *f.packed;
  if (s.packed) return true;
  const Rect& b = f.source;
  const std::int32_t reach = neighbours ? 1 : 0;
  const std::int32_t columns = b.width + reach;
  s.down = columns * kLaneBytes;
  s.centre = -(static_cast<std::int64_t>(b.top) * s.down + static_cast<std::int64_t>(b.left) * kLaneBytes);
  Lane* row = s.room;
  for (std::int64_t y = b.top; y < static_cast<std::int64_t>(b.bottom) + reach; ++y, row += columns)
    PackCoverageLanes(read, f.colour.centre + y * f.colour.down + b.left * f.colour.right, f.colour.right,
                      f.alpha.centre + y * f.alpha.down + b.left * f.alpha.right, f.alpha.right, row, columns);
  *row = 0;  // the lane of coverage 0, after the last row
  s.outside = reinterpret_cast<const std::uint8_t*>(row) - reinterpret_cast<const std::uint8_t*>(s.room) - s.centre;
  s.packed = true;
  return true;
}

}  // namespace tessera
