// Rotate's span kernels: each destination row cut into the runs whose source positions lie
// inside the sampled area (rotate-inside-runs.h), so that the positions of a run need no
// test; a run is sampled kSpanPixels at a time into lanes and coverage bytes, and handed to
// the resample span sinks (compositing/resample-spans.h); natively with AVX2 the sampling
// gathers eight positions a step (rotate-gather-avx2.h). Outside the area nothing is
// sampled: Render leaves those pixels alone, RenderPlanes gives them coverage 0.
// The bytes are those of the plain kernels (rotate-plain-kernels.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/bilinear.h"
#include "compositing/resample-spans.h"
#include "effects/geometric/coverage-lanes.h"
#include "effects/geometric/rotate-gather-avx2.h"
#include "effects/geometric/rotate-inside-runs.h"
#include "effects/geometric/rotate-turned-area.h"
#include "interface/wrapping.h"

namespace tessera {

constexpr int kTurnPositionShift = 8;  // positions in 1/256 pixel

// Walks a part's rows: inside(y, x, n, u, v) for every run of at most kSpanPixels columns
// whose positions lie inside the area, (u, v) the position of its first column;
// outside(y, x, n) for the others. Positions step as the plain walk steps them.
//
// Every pixel is visited once, so the order is free: the inside runs are taken a strip of
// rows at a time, one span-wide column of the strip after the other, so that the source
// rows a column of spans reads stay few (their pages and lines are met again at the next
// row) instead of a whole turned row's worth of pages per destination row.
constexpr std::int32_t kStripRows = 8;  // with kSpanPixels columns: few enough source rows for the data TLB
constexpr std::int32_t kKeptRuns = 4;    // inside runs kept per row of a strip; any more follow the strip

template <class Inside, class Outside>
void WalkTurnedSpans(const TurnFrame& f, const TurnedArea& area, std::int32_t width, std::int32_t height,
                     Inside&& inside, Outside&& outside) {
  struct Row {
    PositionAxis u, v;
    std::int32_t count;  // kept runs; kKeptRuns + 1: the row has more
    std::int32_t x[kKeptRuns], end[kKeptRuns];
  };
  const auto emit = [&](std::int32_t y, const Row& row, std::int32_t x, std::int32_t end) {
    for (; x < end; x += kSpanPixels)
      inside(y, x, end - x < kSpanPixels ? end - x : kSpanPixels, Add32(row.u.start, Mul32(row.u.step, x)),
             Add32(row.v.start, Mul32(row.v.step, x)));
  };
  const std::uint32_t limitU = InsideLimit(area.columns), limitV = InsideLimit(area.rows);
  Row strip[kStripRows];
  std::int32_t rowU = f.u, rowV = f.v;
  for (std::int32_t top = 0; top < height; top += kStripRows) {
    const std::int32_t rows = height - top < kStripRows ? height - top : kStripRows;
    std::int32_t first = width, last = 0;  // the columns the strip's kept runs cover
    for (std::int32_t r = 0; r < rows; ++r) {
      Row& row = strip[r];
      row.u = {rowU, f.colStepU, limitU};
      row.v = {rowV, f.colStepV, limitV};
      row.count = 0;
      RowRuns runs(row.u, row.v, width);
      std::int32_t x = 0, n = 0;
      bool in = false;
      while (runs.Next(x, n, in)) {
        if (!in) {
          outside(top + r, x, n);
        } else if (row.count < kKeptRuns) {
          row.x[row.count] = x;
          row.end[row.count] = x + n;
          first = x < first ? x : first;
          last = x + n > last ? x + n : last;
          ++row.count;
        } else {
          row.count = kKeptRuns + 1;
        }
      }
      rowU = Add32(rowU, f.rowStepU);
      rowV = Add32(rowV, f.rowStepV);
    }
    for (std::int32_t column = first; column < last; column += kSpanPixels) {
      const std::int32_t columnEnd = last - column < kSpanPixels ? last : column + kSpanPixels;
      for (std::int32_t r = 0; r < rows; ++r) {
        const Row& row = strip[r];
        for (std::int32_t k = 0; k < row.count && k < kKeptRuns; ++k) {
          const std::int32_t x = row.x[k] > column ? row.x[k] : column;
          const std::int32_t end = row.end[k] < columnEnd ? row.end[k] : columnEnd;
          if (x < end) emit(top + r, row, x, end);
        }
      }
    }
    // Rows of many runs (positions that wrap within the row): the runs past the kept ones.
    for (std::int32_t r = 0; r < rows; ++r) {
      const Row& row = strip[r];
      if (row.count <= kKeptRuns) continue;
      RowRuns runs(row.u, row.v, width);
      std::int32_t x = 0, n = 0, seen = 0;
      bool in = false;
      while (runs.Next(x, n, in))
        if (in && ++seen > kKeptRuns) emit(top + r, row, x, x + n);
    }
  }
}

// Samples spans of positions inside the area into lanes of Src's precision and coverage
// bytes. Bilinear spans gather the four neighbours' lanes with each pixel's coverage in
// their fourth byte, so that one lanes blend gives colour and coverage together.
template <class Src, bool kInterpolate>
class TurnedSpanSampler {
 public:
  TurnedSpanSampler(const TurnedArea& area, const TurnFrame& f) : area_(area) {
    if constexpr (Src::kNeedsPalette) lanes::PaletteLanes(*f.palette, paletteLanes_);
#if TESSERA_LANES_AVX2
    gathered_ = BestLaneIsa() == LaneIsa::kAvx2 && gather_.Start(area, f, paletteLanes_);
#endif
  }
  const Lane* PaletteLanes() const { return paletteLanes_; }

  // With AVX2, bilinear taps from the frame's room for packed lanes when it has room for
  // the area: each source pixel's lane (as the taps below make it) written once, read by
  // one gather per row of neighbours instead of a colour and a coverage gather each.
  template <class Read>
  void Pack(const Read& read, const TurnFrame& f) {
#if TESSERA_LANES_AVX2
    if constexpr (kInterpolate) {
      const std::int32_t columns = area_.columns + 1, rows = area_.rows + 1;  // the neighbours included
      if (f.coverageLanes == nullptr || BestLaneIsa() != LaneIsa::kAvx2 ||
          static_cast<std::int64_t>(columns) * rows > f.coverageLaneCount)
        return;
      for (std::int32_t y = 0; y < rows; ++y)
        PackCoverageLanes(read, area_.ColourAt(0, y), area_.colourRight, area_.AlphaAt(0, y), area_.alphaRight,
                          f.coverageLanes + static_cast<std::ptrdiff_t>(y) * columns, columns);
      gather_.UsePacked(f.coverageLanes, columns);
      gathered_ = true;
    }
#else
    (void)read, (void)f;
#endif
  }

  // n (1..kSpanPixels) positions from (u, v) on, stepping (du, dv), all inside the area.
  template <class Read>
  void Sample(const Read& read, std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv, std::int32_t n,
              LaneIsa isa) {
    std::int32_t from = 0;
#if TESSERA_LANES_AVX2
    if (gathered_) from = gather_.Sample(u, v, du, dv, n, colour, coverage);
#endif
    if (from == n) return;
    // Inside the area a position read unsigned is below 2^31 (rotate-inside-runs.h), so the
    // unsigned shift gives its column or row; the steps wrap as 32-bit sums do.
    std::uint32_t pu = static_cast<std::uint32_t>(Add32(u, Mul32(du, from)));
    std::uint32_t pv = static_cast<std::uint32_t>(Add32(v, Mul32(dv, from)));
    const std::uint32_t su = static_cast<std::uint32_t>(du), sv = static_cast<std::uint32_t>(dv);
    // Locals, not members: the byte stores below may alias any member, which would be read
    // again after each of them.
    const std::uint8_t* const colourTop = area_.colour;
    const std::uint8_t* const alphaTop = area_.alpha;
    const std::ptrdiff_t cRight = area_.colourRight, cDown = area_.colourDown;
    const std::ptrdiff_t aRight = area_.alphaRight, aDown = area_.alphaDown;
    Lane* const out = colour;
    std::uint8_t* const cover = coverage;
    for (std::int32_t i = from; i < n; ++i) {
      const auto x = static_cast<std::ptrdiff_t>(pu >> kTurnPositionShift);
      const auto y = static_cast<std::ptrdiff_t>(pv >> kTurnPositionShift);
      const std::uint8_t* c = colourTop + y * cDown + x * cRight;
      const std::uint8_t* a = alphaTop + y * aDown + x * aRight;
      if constexpr (kInterpolate) {
        const auto lane = [&](std::ptrdiff_t colourOffset, std::ptrdiff_t alphaOffset) {
          return (read(c + colourOffset) & kChannelBits) | static_cast<Lane>(a[alphaOffset]) << 24;
        };
        p00_[i] = lane(0, 0);
        p10_[i] = lane(cRight, aRight);
        p01_[i] = lane(cDown, aDown);
        p11_[i] = lane(cDown + cRight, aDown + aRight);
        tx_[i] = static_cast<std::uint16_t>(pu & kFractionMask);
        ty_[i] = static_cast<std::uint16_t>(pv & kFractionMask);
      } else {
        out[i] = read(c);
        cover[i] = a[0];
      }
      pu += su;
      pv += sv;
    }
    if constexpr (kInterpolate) {
      lanes::BilinearLanes(isa, {p00_ + from, p10_ + from, p01_ + from, p11_ + from, tx_ + from, ty_ + from},
                           out + from, n - from);
      for (std::int32_t i = from; i < n; ++i) cover[i] = static_cast<std::uint8_t>(out[i] >> 24);
    } else {
      (void)isa;
    }
  }

  alignas(32) Lane colour[kSpanPixels];
  std::uint8_t coverage[kSpanPixels];

 private:
  static constexpr std::int32_t kNeighbourLanes = kInterpolate ? kSpanPixels : 1;
  const TurnedArea& area_;
  Lane paletteLanes_[Src::kNeedsPalette ? InversePalette::kMaxEntries : 1];
  alignas(32) Lane p00_[kNeighbourLanes], p10_[kNeighbourLanes], p01_[kNeighbourLanes], p11_[kNeighbourLanes];
  std::uint16_t tx_[kNeighbourLanes], ty_[kNeighbourLanes];
#if TESSERA_LANES_AVX2
  TurnedGather<Src, kInterpolate> gather_;
  bool gathered_ = false;
#endif
};

template <class Dst, class Src, bool kInterpolate>
void DrawTurnedSpans(const TurnFrame& f, PixelView& part) {
  static_assert(Dst::kBits == Src::kBits, "source and destination share a precision");
  TurnedArea area;
  ErrorCode error = kOk;
  std::uint8_t* top = part.TopRow(&error);
  if (error != kOk || top == nullptr || !area.Start(f, kInterpolate)) return;
  ResampleSink<Dst> sink(part.bytesPerPixel, f.palette, f.blendLevel, f.opaqueThreshold, f.transparentThreshold);
  TurnedSpanSampler<Src, kInterpolate> sampler(area, f);
  const LaneIsa isa = BestLaneIsa();
  WithLaneReader<Src>(f.colour->bytesPerPixel, sampler.PaletteLanes(), [&](const auto& read) {
    sampler.Pack(read, f);
    WalkTurnedSpans(
        f, area, part.bounds.width, part.bounds.height,
        [&](std::int32_t y, std::int32_t x, std::int32_t n, std::int32_t u, std::int32_t v) {
          sampler.Sample(read, u, v, f.colStepU, f.colStepV, n, isa);
          sink.Composite(PixelAt(top, part, x, y), sampler.colour, sampler.coverage, n);
        },
        [](std::int32_t, std::int32_t, std::int32_t) {});
  });
}

template <class Src, bool kInterpolate>
void DrawTurnedPlaneSpans(const TurnFrame& f, PixelView& colourPart, PixelView& alphaPart) {
  TurnedArea area;
  TurnedPlaneParts planes;
  if (!planes.Start(colourPart, alphaPart) || !area.Start(f, kInterpolate)) return;
  ResamplePlaneSink sink(colourPart.bytesPerPixel, alphaPart.bytesPerPixel, f.transparentThreshold);
  TurnedSpanSampler<Src, kInterpolate> sampler(area, f);
  const LaneIsa isa = BestLaneIsa();
  WithLaneReader<Src>(f.colour->bytesPerPixel, sampler.PaletteLanes(), [&](const auto& read) {
    sampler.Pack(read, f);
    WalkTurnedSpans(
        f, area, planes.width, planes.height,
        [&](std::int32_t y, std::int32_t x, std::int32_t n, std::int32_t u, std::int32_t v) {
          sampler.Sample(read, u, v, f.colStepU, f.colStepV, n, isa);
          sink.Write(PixelAt(planes.colourTop, colourPart, x, y), PixelAt(planes.alphaTop, alphaPart, x, y), sampler.colour,
                     sampler.coverage, n);
        },
        [&](std::int32_t y, std::int32_t x, std::int32_t n) {
          std::uint8_t* a = PixelAt(planes.alphaTop, alphaPart, x, y);
          for (std::int32_t i = 0; i < n; ++i) a[static_cast<std::ptrdiff_t>(i) * alphaPart.bytesPerPixel] = 0;
        });
  });
}

}  // namespace tessera
