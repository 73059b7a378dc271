// Where Mosaic's blocks take their samples, written straight from the grid's definition
// with no module code: a corner of the grid on the colour view's centre pixel, each block
// row's entries made left to right.
#pragma once

#include <vector>

namespace tessera::testing::mosaic_reference {

// A block grid over a W x H colour view with a corner on (W / 2, H / 2).
struct Grid {
  int width, height;      // of the colour view
  int blockW, blockH;
  int offsetX, offsetY;   // the sample pixel's place in a block
};

inline int FloorDiv(long long a, long long b) {
  long long q = a / b;
  if (q * b > a) --q;
  return static_cast<int>(q);
}
inline int Clamp(long long v, int hi) { return static_cast<int>(v < 0 ? 0 : v > hi ? hi : v); }

// The colour-view row sampled for row r: the block row's first row plus the offset, row 0
// when the block row is cut by the top edge, at most H - 1.
inline int SampledRow(const Grid& g, int r) {
  const int cy = g.height / 2;
  const long long first = cy + static_cast<long long>(FloorDiv(r - cy, g.blockH)) * g.blockH;
  return first < 0 ? 0 : Clamp(first + g.offsetY, g.height - 1);
}

// The colour-view column sampled for each column of a span x0 .. x0 + w - 1: the entries of
// a block row, made left to right from the span's first block.
inline std::vector<int> SampledColumns(const Grid& g, int x0, int w) {
  const int cx = g.width / 2;
  const long long firstBlock = cx + static_cast<long long>(FloorDiv(x0 - cx, g.blockW)) * g.blockW;
  const bool cutLeft = firstBlock < 0;
  std::vector<long long> entries;  // one per block the span touches
  for (long long start = firstBlock; start < x0 + w; start += g.blockW) {
    long long column = 0;
    if (entries.empty()) {
      column = cutLeft ? 0 : Clamp(start + g.offsetX, g.width - 1);
    } else if (start + g.blockW > x0 + w) {
      column = Clamp(entries.back() + g.blockW, g.width - 1);  // a block cut by the span's end
    } else if (cutLeft) {
      column = start;  // after a cut first block, every block at its first column
    } else {
      column = Clamp(entries.back() + g.blockW, g.width - 1);  // offsets left from larger blocks leave the view
    }
    entries.push_back(column);
  }
  std::vector<int> columns;
  for (int c = x0; c < x0 + w; ++c)
    columns.push_back(static_cast<int>(entries[static_cast<std::size_t>(FloorDiv(c - firstBlock, g.blockW))]));
  return columns;
}

}  // namespace tessera::testing::mosaic_reference
