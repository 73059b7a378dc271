// The lens geometry on its own: the rectangle that narrows the update for the landmark
// percentages, the quadrants and their walking order, and the pixels whose samples stay
// inside the colour view, against brute force.
#include <gtest/gtest.h>

#include <cstdint>

#include "effects/geometric/magnify-lens.h"

namespace tessera {
namespace {

TEST(MagnifyLensTest, NarrowsTheUpdateAsTheLandmarksSay) {
  // A 40 x 30 sprite on a 40 x 30 stage: cx = 20, cy = 15.
  struct Case {
    const char* what;
    std::int32_t step, magX, magY;
    bool interpolating;
    Rect expected;
  };
  const Case cases[] = {
      // R1 = (10, 0, 50, 30) leaves the sprite: cut at 40, moved back by 10, one margin row
      // (ceil(256 / 257) = 1) off the top and bottom.
      {"100% at (10, 0)", 256, 10, 0, false, Rect(0, 1, 30, 29)},
      // R1 = (20 - 10, 15 - 7, 20 + 10, 15 + 7) lies inside: the whole sprite.
      {"200% at (0, 0)", 128, 0, 0, false, Rect(0, 0, 40, 30)},
      // R1 = (-20, -15, 60, 45) cut to the sprite, scaled back to (10, 8, 30, 22), then two
      // margin rows (ceil(512 / 257) = 2) each way.
      {"50% at (0, 0)", 512, 0, 0, false, Rect(10, 10, 30, 20)},
      // Interpolating, the clip loses its last column and row: R1's right edge 30 fits 39,
      // its bottom 22 fits 29.
      {"200% interpolated", 128, 0, 0, true, Rect(0, 0, 40, 30)},
      // 100% interpolated: R1 = the sprite, not inside (40 > 39): cut to (0, 0, 39, 29),
      // margins 1: (0, 1, 39, 28).
      {"100% interpolated", 256, 0, 0, true, Rect(0, 1, 39, 28)},
  };
  for (const Case& c : cases) {
    const LensPlacement lens = PlaceLens(Rect(0, 0, 40, 30), Rect(0, 0, 40, 30), c.magX, c.magY);
    EXPECT_EQ(lens.cx, 20);
    EXPECT_EQ(lens.cy, 15);
    Rect update(0, 0, 40, 30);
    const Rect clip = LensClip(lens, Rect(0, 0, 40, 30), 0, c.interpolating);
    EXPECT_TRUE(NarrowToLens(update, lens, clip, 40, 30, c.step)) << c.what;
    EXPECT_TRUE(update.Equals(c.expected)) << c.what << ": " << update.left << "," << update.top << ","
                                           << update.right << "," << update.bottom;
  }
}

TEST(MagnifyLensTest, MarginsThatMeetLeaveNothing) {
  // A 4 x 2 sprite at 50%: the scaled-back lens is one row high around the anchor row and
  // the two margin rows cross.
  const LensPlacement lens = PlaceLens(Rect(0, 0, 4, 2), Rect(0, 0, 4, 2), 0, 0);
  Rect update(0, 0, 4, 2);
  EXPECT_FALSE(NarrowToLens(update, lens, LensClip(lens, Rect(), 0, false), 4, 2, 512));
  EXPECT_EQ(update.area, 0);
  EXPECT_LE(update.top, update.bottom);
}

TEST(MagnifyLensTest, TheFixedPointShowsItself) {
  const LensPlacement lens = PlaceLens(Rect(0, 0, 100, 30), Rect(0, 0, 100, 30), 20, 0);
  const Point p = LensFixedPoint(lens, 20, 0, 128);
  EXPECT_EQ(p.h, 50 + 40);
  EXPECT_EQ(p.v, 15);
  const Point unit = LensFixedPoint(lens, 20, -3, 256);
  EXPECT_EQ(unit.h, lens.x0);
  EXPECT_EQ(unit.v, lens.y0);
}

TEST(MagnifyLensTest, QuadrantsCoverTheDrawablePartOnceAndWalkAsTheTableSays) {
  const LensPlacement lens = PlaceLens(Rect(0, 0, 21, 15), Rect(0, 0, 21, 15), 0, 0);
  const Rect drawable(1, 2, 19, 14);
  struct Case {
    std::int32_t step, magX, magY;
    Point fixed;
    bool rightToLeft[kLensQuadrants], bottomToTop[kLensQuadrants];
  };
  const Case cases[] = {
      // Magnifying: each walks from its outer corner toward the fixed point.
      {128, 3, 2, {14, 11}, {false, true, false, true}, {false, false, true, true}},
      // Negative offsets swap the near and far edges and every direction.
      {128, -3, -2, {5, 3}, {true, false, true, false}, {true, true, false, false}},
      // At 256 all walk in the direction of the offset.
      {256, -3, 2, {7, 9}, {true, true, true, true}, {false, false, false, false}},
      // Shrinking: from the fixed point outward.
      {512, 3, 2, {7, 5}, {true, false, true, false}, {true, true, false, false}},
      // Fixed points outside the sprite: one column or row of quadrants is empty.
      {128, 30, 0, {60, 7}, {false, true, false, true}, {false, false, true, true}},
  };
  for (const Case& c : cases) {
    LensQuadrant q[kLensQuadrants];
    SplitLens(lens, c.fixed, c.magX, c.magY, c.step, drawable, q);
    int covered[15][21] = {};
    for (int i = 0; i < kLensQuadrants; ++i) {
      EXPECT_EQ(q[i].rightToLeft, c.rightToLeft[i]) << "quadrant " << i + 1 << ", step " << c.step;
      EXPECT_EQ(q[i].bottomToTop, c.bottomToTop[i]) << "quadrant " << i + 1 << ", step " << c.step;
      for (int y = q[i].area.top; y < q[i].area.bottom; ++y)
        for (int x = q[i].area.left; x < q[i].area.right; ++x) ++covered[y][x];
    }
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 21; ++x) {
        const bool inside = x >= 1 && x < 19 && y >= 2 && y < 14;
        EXPECT_EQ(covered[y][x], inside ? 1 : 0) << x << "," << y << ", step " << c.step;
      }
  }
}

TEST(MagnifyLensTest, SampleAreaIsExactlyThePixelsWhoseSamplesLieInTheView) {
  // Brute force: a pixel at offset d from the centre samples column anchor + floor(d * s / 256).
  struct Case {
    std::int32_t step, anchorH, anchorV, width, height;
    bool neighbours;
  };
  const Case cases[] = {
      {256, 5, 4, 10, 8, false}, {128, 5, 4, 10, 8, true},  {512, 2, 7, 10, 8, false}, {300, -3, 12, 10, 8, true},
      {77, 40, -20, 10, 8, false}, {-128, 5, 4, 10, 8, false}, {-300, 1, 1, 10, 8, true}, {25600, 5, 4, 10, 8, true},
      {1, 5, 4, 1, 1, false},     {1, 0, 0, 1, 1, true},     {256, 0, 0, 0, 5, false},
  };
  const LensPlacement lens = PlaceLens(Rect(0, 0, 40, 30), Rect(0, 0, 40, 30), 0, 0);
  for (const Case& c : cases) {
    const Rect area = LensSampleArea(lens, Point{c.anchorH, c.anchorV}, c.width, c.height, c.step, c.neighbours);
    const int reach = c.neighbours ? 1 : 0;
    const auto inside = [&](int d, int anchor, int size) {
      const long long offset = static_cast<long long>(d) * c.step;
      const long long sample = anchor + (offset >= 0 ? offset / 256 : -((-offset + 255) / 256));
      return sample >= 0 && sample + reach < size;
    };
    for (int dy = -120; dy <= 120; ++dy)
      for (int dx = -120; dx <= 120; ++dx) {
        const int x = lens.cx + dx, y = lens.cy + dy;
        const bool inArea = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        ASSERT_EQ(inArea, inside(dx, c.anchorH, c.width) && inside(dy, c.anchorV, c.height))
            << "offset " << dx << "," << dy << ", step " << c.step;
      }
  }
}

}  // namespace
}  // namespace tessera
