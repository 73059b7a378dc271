// Mosaic's block grid, sample positions and clip snapping, linked directly.
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "effects/pattern/mosaic-grid.h"

namespace tessera {
namespace {

// The columns of one block row's entries, in entry order.
std::vector<std::int32_t> Columns(std::int32_t viewWidth, std::int32_t blockWidth, std::int32_t offsetX,
                                  std::int32_t x0, std::int32_t width) {
  const BlockGrid g = GridOf(viewWidth, 1, blockWidth, 1);
  std::vector<std::int32_t> columns;
  ForEachSampleColumn(g, SpanOf(g, x0, width), offsetX, viewWidth, [&](std::int64_t entry, std::int32_t column) {
    EXPECT_EQ(entry, static_cast<std::int64_t>(columns.size()));
    columns.push_back(column);
  });
  return columns;
}

std::vector<std::int32_t> Rows(std::int32_t viewHeight, std::int32_t blockHeight, std::int32_t offsetY) {
  const BlockGrid g = GridOf(1, viewHeight, 1, blockHeight);
  std::vector<std::int32_t> rows;
  for (std::int32_t y = 0; y < viewHeight; ++y)
    if (y == 0 || StartsBlockRow(g, y)) rows.push_back(SampleRowOf(g, y, offsetY, viewHeight));
  return rows;
}

TEST(MosaicGrid, SamplesTheWorkedExamples) {
  struct Case {
    const char* name;
    std::int32_t size, block, offset;
    std::vector<std::int32_t> columns, rows;
  };
  const Case cases[] = {
      // cx = 5: blocks 0 (cut), 1-4, 5-8, 9 (cut). Rows take the offset (11 clamped to 9);
      // the cut first block column makes every column sample its block's first column.
      {"10 wide, 4 blocks, offset 2", 10, 4, 2, {0, 1, 5, 9}, {0, 3, 7, 9}},
      // cx = 4 is a multiple of 4: blocks 0-3, 4-7, 8 (cut); 9 clamps to 8.
      {"9 wide, 4 blocks, offset 1", 9, 4, 1, {1, 5, 8}, {1, 5, 8}},
      {"1 by 1 blocks", 5, 1, 0, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
      // Blocks wider than the view: the centre is still a corner, so two cut blocks, the
      // first sampled at 0, the second at 0 + 50 clamped.
      {"block wider than the view", 6, 50, 7, {0, 5}, {0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Columns(c.size, c.block, c.offset, 0, c.size), c.columns);
    EXPECT_EQ(Rows(c.size, c.block, c.offset), c.rows);
  }
}

// Written from the grid's definition: block column k starts at cx + k * blockWidth.
struct Block {
  std::int64_t first, last;
};
Block BlockHolding(std::int64_t column, std::int64_t viewWidth, std::int64_t blockWidth) {
  const std::int64_t cx = viewWidth / 2;
  std::int64_t k = (column - cx) / blockWidth;
  if (cx + k * blockWidth > column) --k;  // floor
  return {cx + k * blockWidth, cx + k * blockWidth + blockWidth - 1};
}

TEST(MosaicGrid, EveryEntrySamplesItsOwnBlockInsideTheView) {
  for (std::int32_t viewWidth : {1, 2, 7, 10, 13}) {
    for (std::int32_t blockWidth : {1, 2, 3, 4, 5, 9, 20}) {
      for (std::int32_t offset = 0; offset < blockWidth; ++offset) {
        for (std::int32_t x0 = 0; x0 < viewWidth; ++x0) {
          for (std::int32_t width = 1; x0 + width <= viewWidth; ++width) {
            SCOPED_TRACE(testing::Message() << "view " << viewWidth << " block " << blockWidth << " offset "
                                            << offset << " span " << x0 << "+" << width);
            const BlockGrid g = GridOf(viewWidth, 1, blockWidth, 1);
            const SampleSpan span = SpanOf(g, x0, width);
            const std::vector<std::int32_t> columns = Columns(viewWidth, blockWidth, offset, x0, width);
            ASSERT_EQ(static_cast<std::int64_t>(columns.size()), EntriesNeeded(g, span));
            const bool cutFirst = BlockHolding(x0, viewWidth, blockWidth).first < 0;
            for (std::int32_t x = 0; x < width; ++x) {
              const std::size_t entry = static_cast<std::size_t>((x + span.phase) / blockWidth);
              const Block b = BlockHolding(x0 + x, viewWidth, blockWidth);
              ASSERT_LT(entry, columns.size());
              EXPECT_GE(columns[entry], b.first < 0 ? 0 : b.first) << "pixel " << x;
              EXPECT_LE(columns[entry], b.last > viewWidth - 1 ? viewWidth - 1 : b.last) << "pixel " << x;
            }
            // A cut first block puts the inner blocks' samples on their first columns.
            for (std::size_t entry = 1; cutFirst && entry + 1 < columns.size(); ++entry)
              EXPECT_EQ(BlockHolding(columns[entry], viewWidth, blockWidth).first, columns[entry]);
          }
        }
      }
    }
  }
}

TEST(MosaicGrid, SampleRowsStayInTheirBlockRowInsideTheView) {
  for (std::int32_t viewHeight : {1, 4, 9, 10}) {
    for (std::int32_t blockHeight : {1, 3, 4, 11}) {
      for (std::int32_t offset = 0; offset < blockHeight; ++offset) {
        const BlockGrid g = GridOf(1, viewHeight, 1, blockHeight);
        for (std::int32_t y = 0; y < viewHeight; ++y) {
          const Block b = BlockHolding(y, viewHeight, blockHeight);
          const std::int32_t row = SampleRowOf(g, y, offset, viewHeight);
          EXPECT_EQ(StartsBlockRow(g, y), b.first == y) << y;
          if (b.first < 0) {
            EXPECT_EQ(row, 0) << "a block row cut by the top samples row 0";
          } else {
            EXPECT_EQ(row, b.first + offset > viewHeight - 1 ? viewHeight - 1 : b.first + offset);
          }
        }
      }
    }
  }
}

TEST(MosaicGrid, HugeBlocksAndOffsetsStayInTheView) {
  const BlockGrid g = GridOf(7, 5, INT32_MAX, INT32_MAX);
  const SampleSpan span = SpanOf(g, 3, 4);
  EXPECT_EQ(EntriesNeeded(g, span), 1);
  ForEachSampleColumn(g, span, INT32_MAX - 1, 7, [](std::int64_t entry, std::int32_t column) {
    EXPECT_EQ(entry, 0);
    EXPECT_GE(column, 0);
    EXPECT_LE(column, 6);
  });
  for (std::int32_t y = 0; y < 5; ++y) {
    const std::int32_t row = SampleRowOf(g, y, INT32_MAX - 1, 5);
    EXPECT_GE(row, 0);
    EXPECT_LE(row, 4);
  }
  // Offsets left over from a larger block still land in the view.
  const BlockGrid small = GridOf(7, 5, 2, 2);
  ForEachSampleColumn(small, SpanOf(small, 0, 7), 40, 7,
                      [](std::int64_t, std::int32_t column) { EXPECT_LE(column, 6); });
}

TEST(MosaicGrid, SnapsEdgesInwardToTheGridAroundTheCentre) {
  struct Case {
    Rect s, t;
    std::int32_t blockWidth, blockHeight;
    Rect want;
  };
  const Case cases[] = {
      // Centre (5, 5): 5 mod 4 = 1 in from each edge.
      {{0, 0, 10, 10}, {0, 0, 10, 10}, 4, 4, {1, 1, 9, 9}},
      // Centre (5, 5): (5 + 7) mod 4 = 0, (13 - 5) mod 4 = 0, (5 + 3) mod 3 = 2, (20 - 5) mod 3 = 0.
      {{-7, -3, 13, 20}, {2, 2, 8, 8}, 4, 3, {-7, -1, 13, 20}},
      // Centre (2, 2) left of and above s: (2 - 10) mod 3 = 1, not -2, so the edge moves in.
      {{10, 10, 20, 20}, {0, 0, 4, 4}, 3, 3, {11, 11, 20, 20}},
      // Blocks larger than s: the edges cross and nothing is left.
      {{0, 0, 3, 3}, {0, 0, 3, 3}, 8, 8, {1, 1, 1, 1}},
      {{0, 0, 9, 6}, {0, 0, 9, 6}, 1, 1, {0, 0, 9, 6}},
  };
  for (const Case& c : cases) {
    Rect s = c.s;
    SnapToBlocks(s, c.t, c.blockWidth, c.blockHeight);
    EXPECT_TRUE(s.Equals(c.want)) << s.left << "," << s.top << "," << s.right << "," << s.bottom;
  }
}

}  // namespace
}  // namespace tessera
