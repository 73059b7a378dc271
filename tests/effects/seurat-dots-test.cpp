// Seurat's dot shapes and the margins that keep every dot inside the update rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "effects/texture/seurat-dots.h"

namespace tessera {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// A set ignores the order of the pixels but also hides repeated ones, which is why the shape test
// compares count with the set's size as well.
Pixels ShapePixels(const DotShape& s) {
  Pixels p;
  for (int i = 0; i < s.count; ++i) p.insert({s.pixels[i].h, s.pixels[i].v});
  return p;
}

// The 4 x 4 block from (-1, -1) to (2, 2) without its corners.
Pixels RoundDot() {
  Pixels p;
  for (int y = -1; y <= 2; ++y)
    for (int x = -1; x <= 2; ++x)
      if (!((x == -1 || x == 2) && (y == -1 || y == 2))) p.insert({x, y});
  return p;
}

// Radii outside 1 to 3 take the nearest shape, so the extreme values must not be used as an index.
TEST(SeuratDots, ShapeForEachRadius) {
  const Pixels single = {{0, 0}};
  const Pixels square = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  struct Case {
    std::int32_t radius;
    Pixels pixels;
  };
  const Case cases[] = {{INT32_MIN, single}, {-4, single}, {0, single}, {1, single},     {2, square},
                        {3, RoundDot()},     {7, RoundDot()}, {INT32_MAX, RoundDot()}};
  for (const Case& c : cases) {
    const DotShape& shape = DotShapeFor(c.radius);
    EXPECT_EQ(ShapePixels(shape), c.pixels) << "radius " << c.radius;
    EXPECT_EQ(static_cast<std::size_t>(shape.count), c.pixels.size()) << "radius " << c.radius;
  }
  // Guards the expected shape itself: 4 x 4 = 16 pixels less 4 corners.
  EXPECT_EQ(RoundDot().size(), 12u);
}

// The margins are recomputed from the pixels, so a shape changed without its margins fails here.
// Left and top are distances, hence the minus sign: the round dot spans -1 to 2 and needs 1 on the
// left and top, 2 on the right and bottom.
TEST(SeuratDots, MarginsAreTheShapesReach) {
  for (std::int32_t radius : {0, 1, 2, 3}) {
    const DotShape& s = DotShapeFor(radius);
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < s.count; ++i) {
      left = std::max(left, -s.pixels[i].h);
      top = std::max(top, -s.pixels[i].v);
      right = std::max(right, s.pixels[i].h);
      bottom = std::max(bottom, s.pixels[i].v);
    }
    EXPECT_EQ(s.left, left) << radius;
    EXPECT_EQ(s.top, top) << radius;
    EXPECT_EQ(s.right, right) << radius;
    EXPECT_EQ(s.bottom, bottom) << radius;
  }
}

// Each edge moves in by its own margin: for radius 3, 10 to 30 becomes 11 to 28. A rectangle 4
// wide keeps 4 - 3 = 1 column, while one 3 wide keeps none. When one direction runs out, the other
// collapses too, even with room left.
TEST(SeuratDots, ShrinksTheUpdateRectangleByTheMargins) {
  struct Case {
    std::int32_t radius;
    Rect in, out;
  };
  const Case cases[] = {
      {1, Rect(10, 20, 30, 40), Rect(10, 20, 30, 40)},
      {2, Rect(10, 20, 30, 40), Rect(10, 20, 29, 39)},
      {3, Rect(10, 20, 30, 40), Rect(11, 21, 28, 38)},
      {3, Rect(-5, -5, -1, -1), Rect(-4, -4, -3, -3)},
      // Too small for the dot: nothing is left, at the rectangle's corner.
      {3, Rect(10, 20, 13, 40), Rect(10, 20, 10, 20)},
      {2, Rect(10, 20, 30, 21), Rect(10, 20, 10, 20)},
  };
  for (const Case& c : cases) {
    // ShrinkForDots changes its argument in place, so it works on a copy of the constant case.
    Rect r = c.in;
    ShrinkForDots(r, DotShapeFor(c.radius));
    EXPECT_TRUE(r.Equals(c.out)) << "radius " << c.radius << ": " << r.left << "," << r.top << "," << r.right << ","
                                 << r.bottom;
    // The area is stored beside the edges, so moving the edges alone would leave the old value
    // behind.
    EXPECT_EQ(r.area, c.out.area);
  }
}

}  // namespace
}  // namespace tessera
