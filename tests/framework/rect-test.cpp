#include <gtest/gtest.h>

#include "compositing/place-sprite.h"
#include "interface/rect.h"

namespace tessera {
namespace {

struct Edges {
  int l, t, r, b;
};
// Sizes are passed in, not derived from the edges, because the two can disagree: edges {20, 20,
// 10, 10} have size 0 after IntersectionOf, while the constructor would give them 10 by 10.
void ExpectEdges(const Rect& r, Edges e, int width, int height) {
  EXPECT_EQ(r.left, e.l);
  EXPECT_EQ(r.top, e.t);
  EXPECT_EQ(r.right, e.r);
  EXPECT_EQ(r.bottom, e.b);
  EXPECT_EQ(r.width, width);
  EXPECT_EQ(r.height, height);
  EXPECT_EQ(r.area, width * height);
}

TEST(RectTest, ConstructionRecomputesWithAbsoluteSizes) {
  ExpectEdges(Rect(10, 20, 30, 50), {10, 20, 30, 50}, 20, 30);
  ExpectEdges(Rect(30, 50, 10, 20), {30, 50, 10, 20}, 20, 30);  // crossed edges: abs
  ExpectEdges(Rect(), {0, 0, 0, 0}, 0, 0);
}

TEST(RectTest, IntersectionsOfDisjointRectangles) {
  Rect a(0, 0, 10, 10), b(20, 20, 30, 30);
  Rect inPlace = a;
  inPlace.Intersect(b);
  ExpectEdges(inPlace, {0, 0, 0, 0}, 0, 0);
  Rect twoArgument;
  twoArgument.IntersectionOf(a, b);
  ExpectEdges(twoArgument, {20, 20, 10, 10}, 0, 0);  // the crossed edges stay
  Rect overlap = a;
  overlap.Intersect(Rect(5, -5, 15, 7));
  ExpectEdges(overlap, {5, 0, 10, 7}, 5, 7);
}

TEST(RectTest, MovesThatKeepTheCachedSize) {
  Rect r(10, 20, 30, 50);
  r.MoveToOrigin();
  ExpectEdges(r, {0, 0, 20, 30}, 20, 30);
  Rect s(10, 20, 30, 50);
  s.Subtract(Point{5, 10});
  ExpectEdges(s, {5, 10, 25, 40}, 20, 30);
  Rect narrow(0, 0, 5, 3);
  narrow.CentreOn(Rect(0, 0, 10, 10));
  ExpectEdges(narrow, {3, 4, 8, 7}, 5, 3);  // 0 + 5 - 2, 0 + 5 - 1
  Rect c(0, 0, 5, 4);
  // Half of 5 truncates to 2, so an odd width leans right: 10 - 2 = 8 and 8 + 5 = 13.
  c.CentreAt(10, 10);
  ExpectEdges(c, {8, 8, 13, 12}, 5, 4);
}

TEST(RectTest, CopiesCarryTheCentrePairOnlyByAssignment) {
  Rect r(1, 2, 3, 4, 9);
  r.SetCentre(7, 8);
  // The copy constructor keeps the tag but leaves the centre pair at 0; the assignment below
  // carries the pair.
  Rect copy(r);
  EXPECT_EQ(copy.centreH, 0);
  EXPECT_EQ(copy.tag, 9);
  Rect assigned;
  assigned = r;
  EXPECT_EQ(assigned.centreH, 7);
  EXPECT_EQ(assigned.centreV, 8);
  EXPECT_TRUE(assigned.Equals(r));
  // A shared right edge still counts as contained: 10 fits in 10, 11 does not.
  EXPECT_TRUE(Rect(0, 0, 10, 10).Contains(Rect(2, 2, 10, 5)));
  EXPECT_FALSE(Rect(0, 0, 10, 10).Contains(Rect(2, 2, 11, 5)));
}

TEST(RectTest, ExtremeEdgesWrapInsteadOfOverflowing) {
  Rect r(INT32_MIN, 0, INT32_MAX, 1);
  EXPECT_EQ(r.width, 1);  // 2^32 - 1 wraps to -1, whose absolute value is 1
  // left becomes INT32_MIN + INT32_MAX = -1, while right would reach 2^32 - 2 and has to wrap.
  r.Offset(INT32_MAX, 0);
  EXPECT_EQ(r.left, -1);
}

struct Placement {
  const char* name;
  Rect destination, alpha, update;
  Edges sprite, narrowed;
  // PlaceSprite's answer: 1 when the whole sprite lies inside the update, 2 when only part of it
  // does, 0 when they do not meet, in which case the update is emptied to zeros.
  std::int32_t placement;
};

class PlaceSpriteTest : public ::testing::TestWithParam<Placement> {};

TEST_P(PlaceSpriteTest, CentresTheSpriteAndNarrowsTheUpdate) {
  const Placement& c = GetParam();
  PixelView destination(c.destination.left, c.destination.top, c.destination.right, c.destination.bottom);
  PixelView alpha(c.alpha.left, c.alpha.top, c.alpha.right, c.alpha.bottom);
  Rect update = c.update;
  Rect sprite = alpha.bounds;
  EXPECT_EQ(PlaceSprite(alpha, destination, update, sprite), c.placement) << c.name;
  EXPECT_EQ(sprite.left, c.sprite.l) << c.name;
  EXPECT_EQ(sprite.top, c.sprite.t) << c.name;
  EXPECT_EQ(sprite.right, c.sprite.r) << c.name;
  EXPECT_EQ(sprite.bottom, c.sprite.b) << c.name;
  EXPECT_EQ(update.left, c.narrowed.l) << c.name;
  EXPECT_EQ(update.right, c.narrowed.r) << c.name;
  EXPECT_EQ(update.top, c.narrowed.t) << c.name;
  EXPECT_EQ(update.bottom, c.narrowed.b) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceSpriteTest,
    ::testing::Values(
        Placement{"whole", Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), {0, 0, 10, 10}, {0, 0, 10, 10}, 1},
        // Odd sprite on an even stage: left = 0 + 5 - 2.
        Placement{"odd on even", Rect(0, 0, 10, 10), Rect(0, 0, 5, 5), Rect(0, 0, 10, 10), {3, 3, 8, 8}, {3, 3, 8, 8}, 1},
        Placement{"part", Rect(0, 0, 10, 10), Rect(0, 0, 6, 6), Rect(0, 0, 4, 10), {2, 2, 8, 8}, {2, 2, 4, 8}, 2},
        Placement{"miss", Rect(0, 0, 20, 20), Rect(0, 0, 4, 4), Rect(0, 0, 3, 3), {8, 8, 12, 12}, {0, 0, 0, 0}, 0},
        Placement{"offset stage", Rect(100, 50, 110, 60), Rect(0, 0, 4, 4), Rect(0, 0, 200, 200), {103, 53, 107, 57},
                  {103, 53, 107, 57}, 1}));

}  // namespace
}  // namespace tessera
