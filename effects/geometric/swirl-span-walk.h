// Swirl's quadrant walked in spans: kTwistRows rows at a time, kSpanPixels columns at a
// time, the rows' twist sums advanced together (swirl-twist-rows.h), then each row's span
// turned into sample positions (swirl-span-positions.h) and samples (swirl-span-samples.h)
// and handed to the writer. The pixels and their order of writing within a row are those
// of the per-pixel walk; rows of a block are written one after the other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/geometric/swirl-kernels.h"
#include "effects/geometric/swirl-packed-source.h"
#include "effects/geometric/swirl-span-samples.h"
#include "effects/geometric/swirl-twist-rows.h"

namespace tessera {

// write(d, a, n, samples): d the span's first destination pixel, a its first alpha plane
// pixel (none without planes). `lanesCovered`: the writer can read and blend plain samples
// of the packed lanes itself (BlendPackedPlainAvx2); where they come so, samples.sources
// says where from. False, with nothing drawn, when the quadrant's geometry lies beyond the range
// the span positions are exact in.
template <bool kInterpolate, class Reader, class Write>
bool WalkTwistedSpans(const SwirlFrame& f, const SwirlPart& part, const Reader& read, bool lanesCovered,
                      Write&& write) {
  const Rect& b = part.destination->bounds;
  const TwistPairs pairs(*f.tables);
  // With the source packed (by this quadrant or an earlier one) the positions address its
  // lanes in place of the colour view.
  const bool packed = f.packed != nullptr && PackSwirlSource(f, read, kInterpolate);
  const std::ptrdiff_t sampleRight = packed ? std::ptrdiff_t{kLaneBytes} : f.colour.right;
  const std::ptrdiff_t sampleDown = packed ? std::ptrdiff_t{f.packed->down} : f.colour.down;
  const auto step16 = [](std::ptrdiff_t v) { return static_cast<std::int32_t>(FitsPairs(v) ? v : INT32_MAX); };
  // Plain samples outside the box read the packed lanes' lane of coverage 0 where its
  // offset fits the positions' 32 bits.
  const bool outsideLane = !kInterpolate && packed && f.packed->outside >= INT32_MIN && f.packed->outside <= INT32_MAX;
  const TwistGeometry g{f.tables,
                        &pairs,
                        f.source,
                        step16(f.alpha.right),
                        step16(f.alpha.down),
                        step16(sampleRight),
                        step16(sampleDown),
                        !packed,
                        outsideLane,
                        outsideLane ? static_cast<std::int32_t>(f.packed->outside) : 0};
  const std::int64_t dxFirst = static_cast<std::int64_t>(b.left) - f.cx;
  const std::int64_t dyFirst = static_cast<std::int64_t>(b.top) - f.cy;
  if (!TwistRange(g, dxFirst, dxFirst + b.width - 1, dyFirst, dyFirst + b.height - 1)) return false;

  ErrorCode error = kOk;
  std::uint8_t* top = part.destination->TopRow(&error);
  if (error != kOk || top == nullptr) return true;
  std::uint8_t* planeTop = nullptr;
  std::ptrdiff_t planePixel = 0, planeDown = 0;
  if (part.alphaPlane != nullptr) {
    planeTop = part.alphaPlane->TopRow(&error);
    if (error != kOk || planeTop == nullptr) return true;
    planePixel = part.alphaPlane->bytesPerPixel;
    planeDown = part.alphaPlane->negRowBytes;
  }
  const std::ptrdiff_t dPixel = part.destination->bytesPerPixel;
  const std::ptrdiff_t dDown = part.destination->negRowBytes;
  TwistSources sources{f.alpha.centre, f.alpha.right, f.alpha.down,          f.colour.centre,
                       sampleRight,    sampleDown,    f.transparentThreshold};
  AlphaBytesOfBox(f.source, kInterpolate, sources);
  if (packed) {
    sources.packed = reinterpret_cast<const std::uint8_t*>(f.packed->room);
    sources.packedCentre = f.packed->centre;
    sources.outsideLane = outsideLane;
  }
  const LaneIsa isa = BestLaneIsa();
  sources.writerGathers = outsideLane && lanesCovered && isa == LaneIsa::kAvx2;

  QuadrantTwist twist(f.swirlAngle, f.halfWidth, f.halfHeight, Abs32(Sub32(b.top, f.cy)), part.ys);
  const std::int32_t columnDistance = Abs32(Sub32(b.left, f.cx));
  TwistRows rows;
  TwistIndexTile index;
  // A block row's positions are found (and their samples asked for) while the row `ahead`
  // before it is gathered: the sets take turns. One row ahead left the gathers of a packed
  // source waiting on most of their loads; the views' walks ran slower two rows ahead
  // (measured at a 1024 square: packed plain 2.69 -> 2.48 ns a pixel, 16-bit plain 3.62 ->
  // 3.82 had it been two for them too).
  constexpr std::int32_t kPackedRowsAhead = 2;
  const std::int32_t ahead = packed ? kPackedRowsAhead : 1;
  const auto slot = [ahead](std::int32_t r) { return ahead == 1 ? r & 1 : r % (kPackedRowsAhead + 1); };
  SpanPositions positions[kPackedRowsAhead + 1];
  SpanSamples samples;
  for (std::int32_t y0 = 0; y0 < b.height; y0 += kTwistRows) {
    const std::int32_t rowCount = b.height - y0 < kTwistRows ? b.height - y0 : kTwistRows;
    rows.Begin(twist, rowCount, columnDistance, part.xs);
    for (std::int32_t x0 = 0; x0 < b.width; x0 += kSpanPixels) {
      const std::int32_t n = b.width - x0 < kSpanPixels ? b.width - x0 : kSpanPixels;
      TwistIndices(isa, rows, n, index);
      // Out of line: called from two places, inlined it would be two copies per kernel.
      const auto position = [&](std::int32_t r) __attribute__((noinline)) {
        SpanPositions& p = positions[slot(r)];
        TwistPositions<kInterpolate>(isa, g, static_cast<std::int32_t>(dxFirst + x0),
                                     static_cast<std::int32_t>(dyFirst + y0 + r), index[r], n, p);
        AskForSamples(sources, p, n, kInterpolate);
      };
      for (std::int32_t r = 0; r < ahead && r < rowCount; ++r) position(r);
      for (std::int32_t r = 0; r < rowCount; ++r) {
        const std::int32_t y = y0 + r;
        if (r + ahead < rowCount) position(r + ahead);
        GatherTwisted<kInterpolate>(isa, read, sources, positions[slot(r)], n, samples);
        std::uint8_t* d = top + y * dDown + x0 * dPixel;
        std::uint8_t* a = planeTop != nullptr ? planeTop + y * planeDown + x0 * planePixel : nullptr;
        write(d, a, n, samples);
      }
    }
  }
  return true;
}

}  // namespace tessera
