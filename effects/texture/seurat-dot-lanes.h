// Seurat's dots onto 4-byte pixels of three stored bytes, drawn a destination row at a time
// instead of a dot at a time: each row is written once, in one pass, when every dot that
// covers it is known.
//
// A carrier row's lanes hold the pixel's colour with a mark in the fourth byte where the
// pixel carries a dot, 0 elsewhere. A run of `length` pixels from h of the carrying pixel
// covers column c from the carriers at c - h - length + 1 .. c - h, of which the rightmost
// was painted last: its window. A row of carriers finishes the destination row its top run
// reaches and adds its other runs' windows to the rows below, which keep, lane by lane, the
// latest carrier that covers them so far: later carrier rows were painted later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "compositing/lanes/lane.h"
#include "compositing/lanes/vector-ops.h"
#include "effects/texture/plasma-row.h"
#include "effects/texture/plasma-texture.h"
#include "effects/texture/seurat-dot-pen.h"
#include "effects/texture/seurat-dots.h"

namespace tessera {

// Lanes of zeros on each side of a row of lanes: the windows are widened up to three of the
// widest registers past the row's end, so that a destination row's last register reads them.
constexpr std::int32_t kDotLanePad = 24;
constexpr Lane kDotMark = 0xff000000u;  // the fourth byte: the lane carries a dot
constexpr int kDotMarkBit = 31;

constexpr int kDotShapeRows = 4;  // the rows a shape reaches: the round dot's, one up to two down
// The carriers' lanes, and the rows below the one a carrier row finishes.
constexpr int kDotLaneRows = kDotShapeRows;

// The lanes of every row: the part's width and the pads, in whole registers of the widest set.
constexpr std::int64_t kDotLaneRegister = 8;
inline std::int64_t DotLaneStride(std::int32_t width) {
  const std::int64_t lanes = static_cast<std::int64_t>(width) + 2 * kDotLanePad;
  return (lanes + kDotLaneRegister - 1) / kDotLaneRegister * kDotLaneRegister;
}
inline std::int64_t DotLaneRowsBytes(std::int32_t width) {
  return DotLaneStride(width) * kDotLaneRows * static_cast<std::int64_t>(kLaneBytes);
}

// Whether a shape's runs from run i on are of 1, 2 or 4 pixels, one to a row and the rows
// one after the other: worked out by the compiler alone (no function is made for it).
template <const DotShape& kShape, int kI = 0, bool kPast = (kI >= DotRunsOf(kShape).count)>
struct DotRunsFollow {
  static constexpr DotRun kRun = DotRunsOf(kShape).runs[kI];
  static constexpr bool value = (kRun.length == 1 || kRun.length == 2 || kRun.length == 4) &&
                                (kI == 0 || kRun.v == DotRunsOf(kShape).runs[kI == 0 ? 0 : kI - 1].v + 1) &&
                                DotRunsFollow<kShape, kI + 1>::value;
};
template <const DotShape& kShape, int kI>
struct DotRunsFollow<kShape, kI, true> {
  static constexpr bool value = true;
};

// A shape's runs, top row first.
template <const DotShape& kShape>
struct DotLaneShape {
  static constexpr DotRuns kRuns = DotRunsOf(kShape);
  static_assert(DotRunsFollow<kShape>::value && kRuns.count <= kDotShapeRows,
                "one run of 1, 2 or 4 pixels to a row, over no more rows than the lanes keep");
  static constexpr int kTop = kRuns.runs[0].v;
  static constexpr int kBelow = kRuns.count - 1;  // the rows a carrier row adds to
};

// What a frame of lanes reads and writes; rows step by their row bytes from the part's top row.
struct DotLaneFrame {
  std::uint8_t* destination;  // the part's top-left pixel; the dots reach past it by the shape
  std::int32_t dRow;
  const std::uint8_t* colour;
  std::int32_t cRow;
  const std::uint8_t* alpha;  // one byte a pixel
  std::int32_t aRow;
  std::int32_t width, height, transparent;
  std::uint8_t* plasmaRows;  // the frame's rows of the layers' entries, every one gathered (plasma-row.h)
  Lane* rows;                // DotLaneRowsBytes(width)
};

namespace dot_lanes {

// The later of two lanes that carries: `later` where it does (it is 0 where it does not).
template <class Ops, class V>
TESSERA_LANE_INLINE V Later(Ops, V later, V earlier) {
  return Ops::Or(later, Ops::AndNot(Ops::template ShrS32<kDotMarkBit>(later), earlier));
}

// The carriers' lanes of a row: colour and mark where a layer shows a set cell (any, by the
// row's entries) over a pixel above the transparent threshold.
template <class Ops>
TESSERA_LANE_INLINE void CarrierLanes(Ops, const std::uint8_t* any, const std::uint8_t* alpha,
                                      const std::uint8_t* colour, std::int32_t width, std::int32_t transparent,
                                      Lane* out) {
  using V = typename Ops::V;
  constexpr std::int32_t kN = Ops::kLanes;
  static_assert(kPlasmaMapWidth % kN == 0, "a register's columns lie in one period of the entries");
  const V mark = Ops::Splat32(static_cast<std::int32_t>(kDotMark));
  const V bound = Ops::Splat32(transparent);
  const V zero = Ops::Zero();
  const auto lanes = [&](V entries, V alphas, V colours) TESSERA_LANE_LAMBDA {
    const V carries = Ops::AndNot(Ops::Eq32(entries, zero), Ops::Gt32(alphas, bound));
    return Ops::And(carries, Ops::Or(colours, mark));
  };
  // From the row's end: the host's rows lie bottom-up, so the rows read from their ends are
  // one falling stream, which the processor's prefetching follows across the rows.
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  const std::int32_t last = width - width % kN;  // the register of the row's end, perhaps empty
  std::int32_t entry = last % kPlasmaMapWidth;
  // The lanes past the row's end come out 0: their entries load as 0.
  if (const std::int32_t m = width - last; m > 0) {
    const V v = lanes(Ops::LoadBytesAs32First(any + entry, m), Ops::LoadBytesAs32First(alpha + last, m),
                      Ops::LoadLanesFirst(colour + static_cast<std::ptrdiff_t>(last) * kLaneBytes, m));
    Ops::StoreLanes(o + static_cast<std::ptrdiff_t>(last) * kLaneBytes, v);
  }
  for (std::int32_t x = last - kN; x >= 0; x -= kN) {
    entry = (entry == 0 ? kPlasmaMapWidth : entry) - kN;
    const V v = lanes(Ops::LoadBytesAs32(any + entry), Ops::LoadBytesAs32(alpha + x),
                      Ops::LoadLanes(colour + static_cast<std::ptrdiff_t>(x) * kLaneBytes));
    Ops::StoreLanes(o + static_cast<std::ptrdiff_t>(x) * kLaneBytes, v);
  }
}

// The latest carrier of lanes c - length + 1 .. c, for each c of a register from lanes + c.
template <int kLength, class Ops>
TESSERA_LANE_INLINE auto Window(Ops ops, const Lane* lanes, std::int32_t c) {
  if constexpr (kLength == 1) {
    return Ops::LoadLanes(reinterpret_cast<const std::uint8_t*>(lanes + c));
  } else {
    constexpr int kHalf = kLength / 2;
    return Later(ops, Window<kHalf>(ops, lanes, c), Window<kHalf>(ops, lanes, c - kHalf));
  }
}

// Each run's window at the register from c, run i (from the top) in windows[i].
template <const DotShape& kShape, class Ops, class V, std::size_t... kI>
TESSERA_LANE_INLINE void RunWindows(Ops ops, const Lane* lanes, std::int32_t c, V* windows,
                                    std::index_sequence<kI...>) {
  constexpr DotRuns kRuns = DotLaneShape<kShape>::kRuns;
  ((windows[kI] = Window<kRuns.runs[kI].length>(ops, lanes, c - kRuns.runs[kI].h)), ...);
}

}  // namespace dot_lanes

template <const DotShape& kShape, class Ops>
TESSERA_LANE_INLINE void PaintDotLanes(Ops ops, const DotLaneFrame& f) {
  using namespace dot_lanes;
  using Shape = DotLaneShape<kShape>;
  using V = typename Ops::V;
  constexpr std::int32_t kN = Ops::kLanes;
  constexpr DotRuns kRuns = Shape::kRuns;
  static_assert(kShape.left + kShape.right + 2 * kN <= kDotLanePad, "a register's windows lie inside the pads");
  static_assert(kDotLaneRegister % kN == 0, "rows are cleared a register at a time");
  const std::int64_t stride = DotLaneStride(f.width);
  Lane* const carriers = f.rows + kDotLanePad;
  // The rows below hold the latest covering carriers so far of destination rows q (from the
  // shape's top, q - kTop >= 0), each in lanes of its own until it is finished, which is when
  // the row kBelow further down takes them over.
  const auto below = [&](std::int32_t q) {
    return carriers + (1 + (q - Shape::kTop) % (Shape::kBelow > 0 ? Shape::kBelow : 1)) * stride;
  };
  // Every row starts as zeros (pads included): no carriers yet, and none beyond the row.
  const auto clear = [&](Lane* row, std::int64_t rows) TESSERA_LANE_LAMBDA {
    for (std::int64_t i = 0; i < rows * stride; i += kN)
      Ops::StoreLanes(reinterpret_cast<std::uint8_t*>(row + i), Ops::Zero());
  };
  clear(f.rows, 1 + Shape::kBelow);

  // The destination's columns the dots reach.
  const std::int32_t first = -kShape.left, end = f.width + kShape.right;
  const std::int32_t tail = (end - first) % kN;
  const std::int32_t last = end - tail;
  const V colourBytes = Ops::Splat32(static_cast<std::int32_t>(~kDotMark));
  for (std::int32_t y = 0; y < f.height + Shape::kBelow; ++y) {
    if (y < f.height) {
      const std::uint8_t* any = PlasmaTableRow(f.plasmaRows, y);
      const std::ptrdiff_t cOffset = static_cast<std::ptrdiff_t>(y) * f.cRow;
      const std::ptrdiff_t aOffset = static_cast<std::ptrdiff_t>(y) * f.aRow;
      CarrierLanes(ops, any, f.alpha + aOffset, f.colour + cOffset, f.width, f.transparent, carriers);
    } else if (y == f.height) {
      // Past the last carrier row: the rows below are finished with no more carriers.
      clear(carriers - kDotLanePad, 1);
    }
    // The row this carrier row's top run finishes, and the rows below its other runs reach.
    const std::int32_t q = y + Shape::kTop;
    Lane* pending[kDotShapeRows];
    for (int i = 0; i <= Shape::kBelow; ++i) pending[i] = below(q + i);
    std::uint8_t* d = f.destination + static_cast<std::ptrdiff_t>(q) * f.dRow;
    const auto step = [&](std::int32_t c, V under) TESSERA_LANE_LAMBDA {
      V windows[kDotShapeRows];
      RunWindows<kShape>(ops, carriers, c, windows, std::make_index_sequence<kRuns.count>{});
      V top = windows[0];
      if constexpr (Shape::kBelow > 0) {
        const auto lanesOf = [c](Lane* row) { return reinterpret_cast<std::uint8_t*>(row + c); };
        top = Later(ops, top, Ops::LoadLanes(lanesOf(pending[0])));
        for (int i = 1; i < Shape::kBelow; ++i)
          Ops::StoreLanes(lanesOf(pending[i]), Later(ops, windows[i], Ops::LoadLanes(lanesOf(pending[i]))));
        // The lowest row starts in the lanes of the row just finished.
        Ops::StoreLanes(lanesOf(pending[Shape::kBelow]), windows[Shape::kBelow]);
      }
      // Covered lanes take the colour's three bytes and keep their fourth.
      return Ops::Select(Ops::And(Ops::template ShrS32<kDotMarkBit>(top), colourBytes), top, under);
    };
    // From the row's end, as the carriers' rows are read.
    if (tail > 0) {
      std::uint8_t* p = d + static_cast<std::ptrdiff_t>(last) * kLaneBytes;
      Ops::StoreLanesFirst(p, step(last, Ops::LoadLanesFirst(p, tail)), tail);
    }
    for (std::int32_t c = last - kN; c >= first; c -= kN) {
      std::uint8_t* p = d + static_cast<std::ptrdiff_t>(c) * kLaneBytes;
      Ops::StoreLanes(p, step(c, Ops::LoadLanes(p)));
    }
  }
}

}  // namespace tessera
