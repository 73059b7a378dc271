#include "effects/geometric/swirl-packed-source.h"

#include <cstddef>

#include "compositing/resample-spans.h"
#include "effects/geometric/coverage-lanes.h"

namespace tessera {
namespace {

// The byte offsets from the colour centre of the box's first and last lanes, the
// neighbours' column and row included.
struct PackedSpan {
  std::int64_t first, last;
};
PackedSpan SpanOf(const SwirlFrame& f, std::int32_t reach) {
  const Rect& b = f.source;
  const std::int64_t down = f.colour.down;
  const std::int64_t lastRow = static_cast<std::int64_t>(b.bottom) - 1 + reach;
  const std::int64_t top = b.top * down, bottom = lastRow * down;
  const std::int64_t rowFirst = top < bottom ? top : bottom, rowLast = top < bottom ? bottom : top;
  return {rowFirst + static_cast<std::int64_t>(b.left) * kLaneBytes,
          rowLast + (static_cast<std::int64_t>(b.right) - 1 + reach) * kLaneBytes};
}

}  // namespace

std::int64_t SwirlPackedLanes(const SwirlFrame& f, bool neighbours) {
  if (f.colour.right != kLaneBytes || f.colour.down % kLaneBytes != 0 || f.source.area <= 0) return 0;
  const PackedSpan span = SpanOf(f, neighbours ? 1 : 0);
  // The gathers add the centre's offset to the colour offsets in 32 bits.
  if (-span.first > INT32_MAX) return 0;
  return (span.last - span.first) / kLaneBytes + 1;
}

void PackSwirlSource(SwirlFrame& f, Lane* room, bool neighbours) {
  const Rect& b = f.source;
  const std::int32_t reach = neighbours ? 1 : 0;
  const PackedSpan span = SpanOf(f, reach);
  const std::int32_t columns = b.width + reach;
  for (std::int64_t y = b.top; y < static_cast<std::int64_t>(b.bottom) + reach; ++y) {
    const std::int64_t colourAt = y * f.colour.down + static_cast<std::int64_t>(b.left) * kLaneBytes;
    const std::int64_t alphaAt = y * f.alpha.down + static_cast<std::int64_t>(b.left) * f.alpha.right;
    PackCoverageLanes(LaneOfFourBytes{}, f.colour.centre + colourAt, kLaneBytes, f.alpha.centre + alphaAt,
                      f.alpha.right, room + (colourAt - span.first) / kLaneBytes, columns);
  }
  f.packed = reinterpret_cast<const std::uint8_t*>(room);
  f.packedCentre = -span.first;
}

}  // namespace tessera
