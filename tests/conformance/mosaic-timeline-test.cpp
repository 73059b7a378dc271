// Where Mosaic's blocks take their samples, frame by frame, through the binary interface.
// The colour view names each pixel by its own column (blue) and row (green), so the stage
// shows which pixel every block sampled.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/module-fixture.h"
#include "tests/support/mosaic-reference.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = mosaic_reference;

const host::ImageFormat k32{32, 4, 0};
constexpr std::uint8_t kMarkRed = 7;

struct Cell {
  int column, row;
  bool operator==(const Cell& o) const { return column == o.column && row == o.row; }
};
std::ostream& operator<<(std::ostream& os, const Cell& c) { return os << "(" << c.column << "," << c.row << ")"; }

class MosaicTimelineTest : public ModuleTest {
 protected:
  // A sprite of opaque pixels whose colour names their place.
  std::unique_ptr<RenderSetup> Sprite(int width, int height) {
    auto s = std::make_unique<RenderSetup>(host, width, height, k32, k32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = s->colour.At(x, y);
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y);
        p[2] = kMarkRed;
        s->alpha.At(x, y)[0] = 255;
      }
    return s;
  }
  // Renders the whole sprite onto a cleared stage and reads back the sampled pixels.
  std::vector<std::vector<Cell>> Draw(host::EffectInstance& mosaic, RenderSetup& s) {
    for (int y = 0; y < s.destination.Height(); ++y)
      for (int x = 0; x < s.destination.Width(); ++x) s.destination.At(x, y)[2] = 0;
    s.update = s.destination.View().bounds;
    EXPECT_EQ(s.Render(mosaic), kOk);
    std::vector<std::vector<Cell>> cells(static_cast<std::size_t>(s.destination.Height()));
    for (int y = 0; y < s.destination.Height(); ++y)
      for (int x = 0; x < s.destination.Width(); ++x) {
        const std::uint8_t* p = s.destination.At(x, y);
        cells[static_cast<std::size_t>(y)].push_back(p[2] == kMarkRed ? Cell{p[0], p[1]} : Cell{-1, -1});
      }
    return cells;
  }
  // The cells the reference grid gives for a whole-view render.
  static std::vector<std::vector<Cell>> Expected(const ref::Grid& g) {
    const std::vector<int> columns = ref::SampledColumns(g, 0, g.width);
    std::vector<std::vector<Cell>> cells(static_cast<std::size_t>(g.height));
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        cells[static_cast<std::size_t>(y)].push_back({columns[static_cast<std::size_t>(x)], ref::SampledRow(g, y)});
    return cells;
  }
  // A pass that holds the block size and moves the sample once per frame.
  void Wander(host::EffectInstance& mosaic, int w, int h) {
    const std::string size = "#startXRes: " + std::to_string(w) + ", #xResolution: " + std::to_string(w) +
                             ", #startYRes: " + std::to_string(h) + ", #yResolution: " + std::to_string(h);
    ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #infinite, #numFrames: 100, #changeColorFlag: 1, " + size + "]"))
                  .error,
              kOk);
  }
};

TEST_F(MosaicTimelineTest, WorkedGridExamples) {
  {
    // 10 x 10 with 4 x 4 blocks; ten frames move the sample to (10 mod 4, 10 div 4) = (2, 2).
    auto& mosaic = Make("mosaic");
    auto s = Sprite(10, 10);
    Wander(mosaic, 4, 4);
    std::vector<std::vector<Cell>> cells;
    for (int i = 0; i < 10; ++i) cells = Draw(mosaic, *s);
    const int columns[] = {0, 1, 1, 1, 1, 5, 5, 5, 5, 9};
    const int rows[] = {0, 3, 3, 3, 3, 7, 7, 7, 7, 9};
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) EXPECT_EQ(cells[y][x], (Cell{columns[x], rows[y]})) << x << "," << y;
  }
  {
    // 9 x 9 with 4 x 4 blocks, one frame: sample (1, 0); blocks 0-3, 4-7 and 8, sampled at
    // columns 1, 5 and 8 (9 clamped) and rows 0, 4 and 8.
    auto& mosaic = Make("mosaic");
    auto s = Sprite(9, 9);
    Wander(mosaic, 4, 4);
    const auto cells = Draw(mosaic, *s);
    const int columns[] = {1, 1, 1, 1, 5, 5, 5, 5, 8};
    const int rows[] = {0, 0, 0, 0, 4, 4, 4, 4, 8};
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) EXPECT_EQ(cells[y][x], (Cell{columns[x], rows[y]})) << x << "," << y;
  }
}

TEST_F(MosaicTimelineTest, GridsOfEvenAndOddViewsMatchTheReference) {
  struct Case {
    int width, height, blockW, blockH, frames;
  };
  const Case cases[] = {{10, 10, 4, 4, 1}, {9, 9, 4, 4, 6},  {12, 7, 3, 2, 4}, {11, 8, 5, 3, 14},
                        {6, 6, 6, 6, 20},  {7, 5, 16, 9, 1}, {8, 8, 1, 8, 3},  {13, 13, 2, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " blocks " << c.blockW << "x" << c.blockH);
    auto& mosaic = Make("mosaic");
    auto s = Sprite(c.width, c.height);
    Wander(mosaic, c.blockW, c.blockH);
    std::vector<std::vector<Cell>> cells;
    for (int i = 0; i < c.frames; ++i) cells = Draw(mosaic, *s);
    const int counter = c.frames % (c.blockW * c.blockH);
    EXPECT_EQ(cells, Expected({c.width, c.height, c.blockW, c.blockH, counter % c.blockW, counter / c.blockW}));
  }
}

TEST_F(MosaicTimelineTest, TheSampleVisitsTheBlockRowByRowWhileThePassRuns) {
  // 8 x 9 with 2 x 3 blocks: the block at columns 2-3, rows 4-6 is whole.
  auto& mosaic = Make("mosaic");
  auto s = Sprite(8, 9);
  Wander(mosaic, 2, 3);
  const Cell offsets[] = {{1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 0}, {1, 0}};
  for (const Cell& o : offsets) EXPECT_EQ(Draw(mosaic, *s)[5][3], (Cell{2 + o.column, 4 + o.row}));

  // Stopped, the sample stays; resumed, it moves on.
  mosaic.Stop();
  EXPECT_EQ(Draw(mosaic, *s)[5][3], (Cell{3, 4}));
  EXPECT_EQ(Draw(mosaic, *s)[5][3], (Cell{3, 4}));
  mosaic.Resume();
  EXPECT_EQ(Draw(mosaic, *s)[5][3], (Cell{2, 5}));
}

TEST_F(MosaicTimelineTest, AStaticMosaicKeepsItsColours) {
  auto& mosaic = Make("mosaic");
  auto s = Sprite(8, 8);
  ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #static, #xResolution: 4, #yResolution: 4, #changeColorFlag: 1]"))
                .error,
            kOk);
  const auto first = Draw(mosaic, *s);
  EXPECT_EQ(first, Expected({8, 8, 4, 4, 0, 0}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Draw(mosaic, *s), first);
}

TEST_F(MosaicTimelineTest, BlockSizesOfARangePass) {
  // 1 to 11 over 3 frames: the speed 10/3 is a float just below it, so the pass ends on 10.
  auto& mosaic = Make("mosaic");
  auto s = Sprite(30, 2);
  ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #range, #numFrames: 3, #startXRes: 1, #xResolution: 11]")).error,
            kOk);
  const int widths[] = {4, 7, 10, 10};
  for (int w : widths) EXPECT_EQ(Draw(mosaic, *s), Expected({30, 2, w, 1, 0, 0})) << "width " << w;
  EXPECT_EQ(mosaic.NeedsFrame(), 0);

  // From rest the next pass starts where this one ended.
  ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #range, #numFrames: 2, #xResolution: 2]")).error, kOk);
  EXPECT_EQ(Draw(mosaic, *s), Expected({30, 2, 6, 1, 0, 0}));
  EXPECT_EQ(Draw(mosaic, *s), Expected({30, 2, 2, 1, 0, 0}));
}

TEST_F(MosaicTimelineTest, ResolutionsBelowOneDrawOnePixelBlocks) {
  auto& mosaic = Make("mosaic");
  auto s = Sprite(7, 5);
  const auto unchanged = Expected({7, 5, 1, 1, 0, 0});
  for (const char* props : {"[#xResolution: 0, #yResolution: -5]", "[#xResolution: -2147483647]"}) {
    ASSERT_EQ(mosaic.SetParams(Lingo(props)).error, kOk);
    EXPECT_EQ(Draw(mosaic, *s), unchanged) << props;
  }
  // A pass that runs below 1 draws 1.
  ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #range, #numFrames: 2, #startXRes: -6, #xResolution: 2]")).error,
            kOk);
  EXPECT_EQ(Draw(mosaic, *s), unchanged);
  EXPECT_EQ(Draw(mosaic, *s), Expected({7, 5, 2, 1, 0, 0}));
}

TEST_F(MosaicTimelineTest, EndNamesAndAbsentValues) {
  auto& mosaic = Make("mosaic");
  auto s = Sprite(9, 6);
  // In static mode the end names set the size; a size not given keeps the one drawn last.
  ASSERT_EQ(mosaic.SetParams(Lingo("[#endXRes: 3, #endYRes: 2]")).error, kOk);
  EXPECT_EQ(Draw(mosaic, *s), Expected({9, 6, 3, 2, 0, 0}));
  ASSERT_EQ(mosaic.SetParams(Lingo("[#xResolution: 4, #endXRes: 2]")).error, kOk);
  EXPECT_EQ(Draw(mosaic, *s), Expected({9, 6, 4, 2, 0, 0})) << "xResolution wins over endXRes";
  // A negative frame count runs as its size: two frames, 4 to 8.
  ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #range, #numFrames: -2, #xResolution: 8]")).error, kOk);
  EXPECT_EQ(Draw(mosaic, *s), Expected({9, 6, 6, 2, 0, 0}));
  EXPECT_EQ(Draw(mosaic, *s), Expected({9, 6, 8, 2, 0, 0}));
  EXPECT_EQ(mosaic.NeedsFrame(), 0);
}

TEST_F(MosaicTimelineTest, ClipSnapsTheUpdateToWholeBlocks) {
  auto& mosaic = Make("mosaic");
  auto s = Sprite(10, 10);
  ASSERT_EQ(mosaic.SetParams(Lingo("[#xResolution: 4, #yResolution: 4]")).error, kOk);
  s->clip = 1;
  const auto cells = Draw(mosaic, *s);
  // The grid around the centre (5, 5) has lines at 1, 5 and 9: only rows and columns 1-8.
  EXPECT_TRUE(s->update.Equals(Rect(1, 1, 9, 9)));
  // The part starts on a block: columns 1-4 sample 1, 5-8 sample 5.
  const ref::Grid grid{10, 10, 4, 4, 0, 0};
  const std::vector<int> columns = ref::SampledColumns(grid, 1, 8);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x < 9 && y >= 1 && y < 9;
      const Cell want = inside ? Cell{columns[static_cast<std::size_t>(x - 1)], ref::SampledRow(grid, y)} : Cell{-1, -1};
      EXPECT_EQ(cells[y][x], want) << x << "," << y;
    }
  EXPECT_EQ(cells[1][4], (Cell{1, 1}));
  EXPECT_EQ(cells[8][5], (Cell{5, 5}));

  // Without the clip argument the whole sprite is drawn.
  s->clip = 0;
  EXPECT_EQ(Draw(mosaic, *s), Expected(grid));
}

}  // namespace
}  // namespace tessera::testing
