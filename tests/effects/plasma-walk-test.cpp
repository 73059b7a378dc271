// The plasma walk: the cosine table, each layer's sway, and the cell a layer shows at every
// pixel of a region, against the closed formula over sprites of many sizes, regions that
// start inside the sprite, negative and large phases, and walks with gaps.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "effects/texture/plasma-walk.h"
#include "tests/effects/plasma-test-support.h"
#include "tests/support/plasma-reference.h"

namespace tessera::testing {
namespace {

namespace ref = plasma_reference;

// The half turn holds -255 and not -256, so the table is not symmetric around 0; code that mirrors
// one half from the other would miss this.
TEST(PlasmaCosTable, HoldsTheTruncatedCosinesOfTheSwirlRule) {
  std::int32_t cos[kPlasmaCosEntries];
  FillPlasmaCosTable(cos);
  EXPECT_EQ(cos[0], 256);
  EXPECT_EQ(cos[64], 0);
  EXPECT_EQ(cos[128], -255);
  for (int i = 0; i < kPlasmaCosEntries; ++i) EXPECT_EQ(cos[i], ref::Cos(i)) << "entry " << i;
}

// A region of a spriteW x spriteH sprite, in sprite coordinates.
struct Region : PixelView {
  // The bounds are the part being walked and wholeImage is the full sprite. The cell formula
  // depends on the full size, so a region inside the sprite has to carry both.
  Region(int spriteW, int spriteH, int l, int t, int r, int b) : PixelView(l, t, r, b) {
    wholeImage = Rect(0, 0, spriteW, spriteH);
  }
};

// Seeding is used here to get the arrays. The phases it draws depend on what this thread drew
// before, so tests that look at cells set their own first.
class PlasmaWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillPlasmaCosTable(cos);
    ASSERT_EQ(SeedPlasmaLayers(layers, kLayers, &allocator.iface), kOk);
  }
  void TearDown() override { ReleasePlasmaLayers(layers, &allocator.iface); }

  // Writes the same phases to the layers and to the formula's input, two per layer. A shorter list
  // leaves the remaining entries as they were, which differ between the two, so tests that compare
  // all three layers pass six values. More than six would run past the arrays.
  void SetPhases(std::initializer_list<float> phases) {
    int j = 0;
    for (float p : phases) {
      layers.phases[j] = p;
      expected.phases[static_cast<std::size_t>(j)] = p;
      ++j;
    }
  }
  // Walks every pixel of the region and compares every layer's cell with the formula.
  void ExpectWalkMatches(int spriteW, int spriteH, const PixelView& region) {
    PlacePlasmaLayers(layers, cos, region);
    for (int y = 0; y < region.bounds.height; ++y) {
      // Placing already puts the layers on the first pixel, so moving down happens only between
      // rows.
      if (y != 0) PlasmaNextRow(layers);
      for (int x = 0; x < region.bounds.width; ++x) {
        for (int i = 0; i < kLayers; ++i) {
          // The formula takes sprite coordinates, so the region's corner is added to the loop's
          // own x and y.
          const int cell = ref::Cell(expected, i, spriteW, spriteH, region.bounds.left + x, region.bounds.top + y);
          ASSERT_EQ(layers.cell[i], cell) << "layer " << i << " at " << x << "," << y;
          ASSERT_EQ(layers.column[i], cell % 320) << "layer " << i << " at " << x << "," << y;
        }
        // The step also follows the last pixel of a row, so PlasmaNextRow starts from one past the
        // end and must still find the row's first cell.
        PlasmaStep(layers);
      }
    }
  }

  static constexpr int kLayers = 3;
  std::int32_t cos[kPlasmaCosEntries];
  PlasmaTestAllocator allocator;
  PlasmaLayers layers{};
  ref::Layers expected{std::vector<float>(2 * kLayers), std::vector<float>(2 * kLayers)};
};

// 191.9 truncates to entry 191, where the cosine is -6. Then -6 * 80 / 256 = -1.875 gives -2
// columns and -6 * 40 / 256 = -0.94 gives -1 row, so the quotient is not cut toward zero. The same
// holds for -255, which gives -80 and not -79.
TEST_F(PlasmaWalkTest, SwaysByUpTo80ColumnsAnd40Rows) {
  struct Case {
    float phase;
    int columns, rows;
  };
  // cos 256, 0, -255 at 0, 64, 128; a negative phase lands in the table by its low 8 bits
  // after truncation toward zero (-64.5 is entry 192, where the cosine is 0).
  const Case cases[] = {{0, 80, 40},       {64, 0, 0},      {128, -80, -40}, {-128, -80, -40},
                        {256, 80, 40},     {-0.5f, 80, 40}, {-64.5f, 0, 0},  {191.9f, -2, -1}};
  for (const Case& c : cases) {
    // Only layer 0 is read, so its two phases are enough.
    SetPhases({c.phase, c.phase});
    const PlasmaSway sway = LayerSway(layers, 0, cos);
    EXPECT_EQ(sway.columns, c.columns) << c.phase;
    EXPECT_EQ(sway.rows, c.rows) << c.phase;
  }
}

// A sprite of the map's own size adds no offset, which leaves the sway alone: 80 columns and 40
// rows, cell 12880.
TEST_F(PlasmaWalkTest, WithPhasesAt0TheTopLeftOfAMapSizedSpriteShowsCell80And40) {
  SetPhases({0, 0, 0, 0, 0, 0});
  PlacePlasmaLayers(layers, cos, Region(320, 200, 0, 0, 320, 200));
  EXPECT_EQ(layers.column[0], 80);
  EXPECT_EQ(layers.cell[0], 40 * 320 + 80);
}

TEST_F(PlasmaWalkTest, ShowsTheFormulasCellAtEveryPixel) {
  struct Case {
    const char* name;
    int spriteW, spriteH;
    int l, t, r, b;  // the region
    std::initializer_list<float> phases;
  };
  // The sizes lie below, at and above 320 x 200, so the walk wraps in both directions, and odd
  // sizes bring in the rounding of halves. A phase of 1e6 is 3906 * 256 + 64 and lands on entry
  // 64; -1e6 lands on entry 192.
  const Case cases[] = {
      {"map-sized sprite", 320, 200, 0, 0, 320, 200, {0, 0, 64, 64, 128, 128}},
      {"small odd sprite", 7, 5, 0, 0, 7, 5, {17, 200, 3, 99, 250, 1}},
      {"wider and taller than the map", 700, 450, 0, 0, 700, 450, {41, 35, 190, 132, 225, 108}},
      {"odd sizes past the map", 321, 201, 0, 0, 321, 201, {12.9f, 77.2f, 140, 5, 63.99f, 129}},
      {"region inside the sprite", 400, 300, 50, 17, 390, 260, {-3.5f, -300, 1e6f, -1e6f, 511, -129}},
      {"one pixel", 90, 60, 89, 59, 90, 60, {10, 20, 30, 40, 50, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPhases(c.phases);
    ExpectWalkMatches(c.spriteW, c.spriteH, Region(c.spriteW, c.spriteH, c.l, c.t, c.r, c.b));
  }
}

// Wrapping at the right edge must return to the start of the same map row. Running on to the next
// index would drop one row at each wrap and break the equality. 1000 columns hold three full
// widths.
TEST_F(PlasmaWalkTest, ColumnsOneMapWidthApartShowTheSameCell) {
  SetPhases({90, 10, 33, 200, 7, 7});
  PlacePlasmaLayers(layers, cos, Region(1000, 4, 0, 0, 1000, 4));
  std::vector<std::int32_t> row;
  for (int x = 0; x < 1000; ++x) {
    // The cell is read before the step, so entry x belongs to pixel x.
    row.push_back(layers.cell[1]);
    PlasmaStep(layers);
  }
  for (int x = 0; x + 320 < 1000; ++x) ASSERT_EQ(row[static_cast<std::size_t>(x)], row[static_cast<std::size_t>(x + 320)]);
}

TEST_F(PlasmaWalkTest, APartialRegionStartsAtTheCellOfTheFullWalk) {
  SetPhases({140, 3, 9, 250, 64, 0});
  PlacePlasmaLayers(layers, cos, Region(200, 80, 0, 0, 200, 80));
  PlasmaSkip(layers, 50);
  const std::int32_t full = layers.cell[0];
  // Placing again starts afresh, so nothing of the 50 skipped pixels carries over into the second
  // reading.
  PlacePlasmaLayers(layers, cos, Region(200, 80, 50, 0, 200, 80));
  EXPECT_EQ(layers.cell[0], full);
}

// The fixed seed gives the same gaps on each run, so a failure can be repeated. Rows usually end
// with pixels never visited, and BeginRow has to find the next row's start from wherever the walk
// stopped.
TEST_F(PlasmaWalkTest, ACursorWithGapsShowsTheCellsOfAnUnbrokenWalk) {
  SetPhases({5, 250, 128, 64, 31, 97});
  std::mt19937 random(77);
  const Region region(900, 40, 0, 0, 900, 40);
  PlacePlasmaLayers(layers, cos, region);
  PlasmaCursor cursor(layers);
  for (int y = 0; y < 40; ++y) {
    // Row 0 is begun right after placing, so this first call must not move the layers down.
    cursor.BeginRow(y);
    // Gaps of 0 to 700 pixels, so that some skip more than a map width.
    for (int x = static_cast<int>(random() % 5); x < 900; x += 1 + static_cast<int>(random() % 701)) {
      // MoveTo takes a column of the region, not a distance. The next x is at least one more than
      // the last, which is where Step left the cursor, so it never has to move left.
      cursor.MoveTo(x);
      for (int i = 0; i < kLayers; ++i)
        ASSERT_EQ(layers.cell[i], ref::Cell(expected, i, 900, 40, x, y)) << "layer " << i << " at " << x << "," << y;
      cursor.Step();
    }
  }
}

// The cells are set by hand, so no placement is needed. Layers 0 and 2 share cell 5 and both
// count: 2 * 255 = 510, and the last cell of the map brings it to 765.
TEST_F(PlasmaWalkTest, SumsAndTestsTheCellsTheLayersShow) {
  std::vector<std::uint8_t> cells(64000, 0);
  layers.cell[0] = 5;
  layers.cell[1] = 63999;
  layers.cell[2] = 5;
  EXPECT_EQ(PlasmaSum(layers, cells.data()), 0);
  EXPECT_FALSE(PlasmaAnySet(layers, cells.data()));
  cells[5] = 255;
  EXPECT_EQ(PlasmaSum(layers, cells.data()), 510);
  EXPECT_TRUE(PlasmaAnySet(layers, cells.data()));
  cells[63999] = 255;
  EXPECT_EQ(PlasmaSum(layers, cells.data()), 765);
}

}  // namespace
}  // namespace tessera::testing
