// Mosaic's block grid over the colour view, and where each block row and block column
// takes its sample.
//
// A block corner lies on the view's centre pixel (cx, cy) = (W >> 1, H >> 1): block columns
// start at cx + k * blockWidth for every integer k, block rows likewise. With
// gx = blockWidth - (cx mod blockWidth), column c lies in block column (c + gx) div
// blockWidth; rows likewise with gy. Blocks at the view's edges may be cut.
//
// Coordinates here are colour-view coordinates (0 at the view's left and top). Products
// and sums are taken in 64 bits: block sizes and offsets may be anything an author types.
#pragma once

#include <cstdint>

#include "interface/rect.h"

namespace tessera {

struct BlockGrid {
  std::int32_t blockWidth;   // at least 1
  std::int32_t blockHeight;  // at least 1
  std::int32_t gx;           // 1 .. blockWidth
  std::int32_t gy;           // 1 .. blockHeight
};

inline BlockGrid GridOf(std::int32_t viewWidth, std::int32_t viewHeight, std::int32_t blockWidth,
                        std::int32_t blockHeight) {
  const std::int32_t cx = viewWidth >> 1;
  const std::int32_t cy = viewHeight >> 1;
  return {blockWidth, blockHeight, blockWidth - cx % blockWidth, blockHeight - cy % blockHeight};
}

// A remainder in 0 .. m - 1 also for negative values.
inline std::int64_t FloorMod(std::int64_t value, std::int64_t m) {
  const std::int64_t r = value % m;
  return r < 0 ? r + m : r;
}

inline std::int32_t ClampToView(std::int64_t v, std::int32_t size) {
  if (v > size - 1) v = size - 1;
  return static_cast<std::int32_t>(v < 0 ? 0 : v);
}

// Moves each edge of s inward to the nearest line of a grid with a corner at the centre of
// t: top += (cy - top) mod blockHeight, bottom -= (bottom - cy) mod blockHeight, and the
// same for left and right with cx and blockWidth.
inline void SnapToBlocks(Rect& s, const Rect& t, std::int32_t blockWidth, std::int32_t blockHeight) {
  const std::int32_t cx = Add32(t.left, t.width >> 1);
  const std::int32_t cy = Add32(t.top, t.height >> 1);
  const auto in = [](std::int32_t edge, std::int32_t centre, std::int32_t size) {
    return static_cast<std::int32_t>(FloorMod(static_cast<std::int64_t>(centre) - edge, size));
  };
  const std::int32_t top = Add32(s.top, in(s.top, cy, blockHeight));
  const std::int32_t bottom = Sub32(s.bottom, in(cy, s.bottom, blockHeight));
  const std::int32_t left = Add32(s.left, in(s.left, cx, blockWidth));
  const std::int32_t right = Sub32(s.right, in(cx, s.right, blockWidth));
  s.Set(left, top, right, bottom);
}

// The row that the block row holding row y (0 or more) samples: its first row r0 plus the
// sample offset, or row 0 when the block row is cut by the view's top edge; at most H - 1.
inline std::int32_t SampleRowOf(const BlockGrid& g, std::int32_t y, std::int32_t offsetY,
                                std::int32_t viewHeight) {
  const std::int64_t r0 = (static_cast<std::int64_t>(y) + g.gy) / g.blockHeight * g.blockHeight - g.gy;
  return ClampToView(r0 >= 0 ? r0 + offsetY : 0, viewHeight);
}

// True when row y (0 or more) is the first row of a block row.
inline bool StartsBlockRow(const BlockGrid& g, std::int32_t y) {
  return (static_cast<std::int64_t>(y) + g.gy) % g.blockHeight == 0;
}

// The colour part's columns x0 .. x0 + width - 1 and how its blocks fall on them. Pixel x of
// the part (0 at x0) shows entry (x + phase) div blockWidth.
struct SampleSpan {
  std::int32_t x0;
  std::int32_t width;  // at least 1
  std::int32_t phase;  // (x0 + gx) mod blockWidth
};

inline SampleSpan SpanOf(const BlockGrid& g, std::int32_t x0, std::int32_t width) {
  return {x0, width, static_cast<std::int32_t>((static_cast<std::int64_t>(x0) + g.gx) % g.blockWidth)};
}

// ceil((width + phase) / blockWidth): the entries a block row of the span needs.
inline std::int64_t EntriesNeeded(const BlockGrid& g, const SampleSpan& s) {
  return (static_cast<std::int64_t>(s.width) + s.phase + g.blockWidth - 1) / g.blockWidth;
}

// Calls visit(entry, column) for every entry of a block row, left to right:
//  - entry 0 samples the first block at c0 + offsetX, c0 its first column; a block cut by
//    the view's left edge (c0 < 0) is sampled at column 0;
//  - entries 1 .. n - 1, n = (width + phase) div blockWidth, follow at blockWidth, except
//    that after a cut entry 0 entry 1 samples c0 + blockWidth, so that in such a row every
//    block is sampled at its first column;
//  - when a last block is cut by the span's right edge, entry n samples blockWidth to the
//    right of entry n - 1.
// Every column is clamped into the view; only entry 0 and entry n can reach its edges,
// because the blocks of entries 1 .. n - 1 lie whole inside the span.
template <class Visit>
void ForEachSampleColumn(const BlockGrid& g, const SampleSpan& s, std::int32_t offsetX,
                         std::int32_t viewWidth, Visit&& visit) {
  const std::int64_t bw = g.blockWidth;
  const std::int64_t c0 = (static_cast<std::int64_t>(s.x0) + g.gx) / bw * bw - g.gx;
  const bool cutLeft = c0 < 0;
  const std::int64_t n = (static_cast<std::int64_t>(s.width) + s.phase) / bw;
  std::int32_t column = ClampToView(cutLeft ? 0 : c0 + offsetX, viewWidth);
  visit(std::int64_t{0}, column);
  for (std::int64_t entry = 1; entry < n; ++entry) {
    column = ClampToView(entry == 1 && cutLeft ? c0 + bw : column + bw, viewWidth);
    visit(entry, column);
  }
  const bool cutRight = (static_cast<std::int64_t>(s.width) - (bw - s.phase)) % bw > 0;
  if (n != 0 && cutRight) visit(n, ClampToView(column + bw, viewWidth));
}

}  // namespace tessera
