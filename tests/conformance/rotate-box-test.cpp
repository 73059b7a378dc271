// The geometry of the turned sprite through the binary interface: the box GetRotatedRect
// and the renders report for a table of angles and sizes, IsPointInRotatedRect, and the
// hit test on the turned sprite, each against the arithmetic written out here.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/portable-math.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/rotate-reference.h"

namespace tessera::testing {
namespace {

namespace turn = rotate_reference;
using host::LingoValue;

// Whether the point, turned back about p's centre by the angle, falls into p.
bool ReferenceInside(int angle, turn::Box p, int h, int v) {
  // Halves are whole numbers, so the box {-20, 5, 7, 60} of width 27 turns about h = -20 + 13 =
  // -7.
  const int cx = p.l + p.Width() / 2, cy = p.t + p.Height() / 2;
  const double dx = h - cx, dy = v - cy;
  const float dist = static_cast<float>(math::Sqrt(dx * dx + dy * dy));
  // The centre has no direction, and dy / dist would be 0 / 0, so it is answered before the
  // division. It counts as inside whatever the box.
  if (dist == 0.0f) return true;
  float theta = static_cast<float>(math::Asin(dy / dist));
  // Asin only answers between minus and plus a quarter turn, so a point left of the centre is
  // folded over: dx = -3, dy = 0 gives 0 and becomes half a turn.
  if (dx < 0) theta = static_cast<float>(3.141592654 - theta);
  const double back = static_cast<double>(theta) - static_cast<float>(angle * 6.283185307 / 256.0);
  // The casts cut offsets toward zero, so a point less than one pixel beyond the left or top edge
  // still lands on it: with p {0, 0, 100, 10}, an offset of -50.6 becomes -50 and x = 0, which is
  // inside.
  const int x = cx + static_cast<int>(math::Cos(back) * dist), y = cy + static_cast<int>(math::Sin(back) * dist);
  return p.l <= x && x < p.r && p.t <= y && y < p.b;
}

// The coverage the hit test reads: the point in polar form about the sprite's centre,
// turned back through the tables.
int ReferenceHit(const turn::Tables& t, const host::Image& alpha, turn::Box placedOn, int angle, bool flip, int h,
                 int v) {
  const int w = alpha.Width(), ht = alpha.Height();
  const int left = placedOn.l + placedOn.Width() / 2 - w / 2, top = placedOn.t + placedOn.Height() / 2 - ht / 2;
  // Adding w / 2 and ht / 2 back to the corner restores the centre of placedOn, so dx and dy are
  // offsets from the pixel (w / 2, ht / 2) of the alpha image.
  const int dx = h - left - w / 2, dy = v - top - ht / 2;
  const float r = static_cast<float>(math::Sqrt(dx * dx + dy * dy));
  double theta = 0.0;
  // At the centre r is 0, which makes both table offsets below 0 as well, so theta can stay 0 and
  // the centre pixel is read at any angle.
  if (r != 0.0f) {
    // The direction is measured from straight up, with points to the right positive. Asin can't
    // tell up from down, so points below the centre are folded: straight below gives half a turn,
    // 128 steps.
    theta = math::Asin(dx / static_cast<double>(r));
    if (dy > 0) theta = 3.141592654 - theta;
  }
  if (flip) theta = -theta;
  // The mask brings negative directions and sums over a full turn back into 0..255, the range of
  // the tables.
  const int k = (static_cast<int>(256.0 * theta / 6.283185308) + turn::Inverse(angle)) & 255;
  const int column = w / 2 + (static_cast<int>(t.sin[k] * static_cast<double>(r)) >> 8);
  // Half a turn added to the index negates the cosine, because rows grow downwards: direction 0
  // reads cos[128] = -256 and moves up by r rows. The shift rounds negative products down, so -300
  // gives -2 and not -1.
  const int row = ht / 2 + (static_cast<int>(t.cos[(k + 128) & 255] * static_cast<double>(r)) >> 8);
  if (column < 0 || column >= w || row < 0 || row >= ht) return 0;
  return alpha.At(column, row)[0];
}

class RotateBoxTest : public ModuleTest {};

TEST_F(RotateBoxTest, TurnedBoxesForATableOfAnglesAndSizes) {
  const turn::Tables t = turn::RotateTables();
  // The odd sides make the halves truncate, and the zero width checks a box without area. The
  // angles below run past a full turn and under zero, so the reduction of the index is covered
  // too.
  const int sizes[][2] = {{100, 50}, {50, 100}, {100, 100}, {1, 1}, {2, 7}, {33, 10}, {0, 12}};
  const int angles[] = {0, 1, 10, 45, 89, 90, 135, 180, 225, 270, 359, 400, -45, -720};
  auto& rotate = Make("rotate");
  for (const auto& size : sizes)
    for (int degrees : angles) {
      SCOPED_TRACE(::testing::Message() << size[0] << "x" << size[1] << " at " << degrees << " degrees");
      const turn::Box p{10, 20, 10 + size[0], 20 + size[1]};
      const host::FunctionResult r =
          rotate.Call("GetRotatedRect", {LingoValue::Integer(degrees), LingoValue::Rect(p.l, p.t, p.r, p.b)});
      ASSERT_EQ(r.error, kOk);
      // Degrees become steps by a division that truncates toward zero: 45 gives 32, 1 gives 0 and
      // so turns nothing, and -45 gives -32, which TurnedBox masks to 224.
      const turn::Box q = turn::TurnedBox(t, degrees * 256 / 360, p);
      EXPECT_EQ(r.value, LingoValue::Rect(q.l, q.t, q.r, q.b));
    }
  // The landmarks: a quarter turn swaps the sides; 45 degrees needs about the diagonal.
  const auto box = [&](int degrees, int w, int h) {
    return rotate.Call("GetRotatedRect", {LingoValue::Integer(degrees), LingoValue::Rect(0, 0, w, h)}).value;
  };
  const LingoValue quarter = box(90, 100, 50);
  const host::LingoRect* qr = quarter.As<host::LingoRect>();
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->right - qr->left, 50);
  EXPECT_EQ(qr->bottom - qr->top, 100);
  const LingoValue eighth = box(45, 100, 100);
  const host::LingoRect* diagonal = eighth.As<host::LingoRect>();
  ASSERT_NE(diagonal, nullptr);
  // The table holds 181 for the sine and cosine of 45 degrees. The two sides reach 18100 >> 8 = 70
  // to the right and -18100 >> 8 = -71 to the left, 141 together.
  EXPECT_NEAR(diagonal->right - diagonal->left, 141, 2);
  // 400 degrees is 284 steps, and 284 & 255 = 28, the same index as for 40 degrees.
  EXPECT_EQ(box(400, 30, 20), box(40, 30, 20)) << "the index is reduced";
  EXPECT_EQ(box(0, 30, 20), LingoValue::Rect(0, 0, 30, 20));
}

TEST_F(RotateBoxTest, TheDefaultRectangleIsTheSpriteAsLastDrawn) {
  const turn::Tables t = turn::RotateTables();
  auto& rotate = Make("rotate");
  ASSERT_EQ(rotate.SetParams(Lingo("[#degrees: 30]")).error, kOk);
  RenderSetup s(host, 21, 13, reference::k32, reference::k32, 41, 30);
  // The render has to come before the calls below, which leave out the rectangle and so depend on
  // where the sprite was last drawn.
  ASSERT_EQ(s.Render(rotate), kOk);
  // The sprite centred on the stage: left 20 - 10 = 10, top 15 - 6 = 9.
  const turn::Box sprite{10, 9, 31, 22};
  // 30 degrees truncates to 21 steps, the angle set above; the next call names 60 degrees, 42
  // steps, but still no rectangle.
  const turn::Box q = turn::TurnedBox(t, 30 * 256 / 360, sprite);
  EXPECT_EQ(rotate.Call("GetRotatedRect", {}).value, LingoValue::Rect(q.l, q.t, q.r, q.b));
  const turn::Box q2 = turn::TurnedBox(t, 60 * 256 / 360, sprite);
  EXPECT_EQ(rotate.Call("GetRotatedRect", {LingoValue::Integer(60)}).value, LingoValue::Rect(q2.l, q2.t, q2.r, q2.b));
  ASSERT_EQ(rotate.Call("UseRadians", {LingoValue::Integer(1)}).error, kOk);
  // In radians 2.0 * 256 / 6.283185307 is 81.5, cut to 81 steps.
  const turn::Box q3 = turn::TurnedBox(t, static_cast<int>(2.0 * 256.0 / 6.283185307), sprite);
  EXPECT_EQ(rotate.Call("GetRotatedRect", {LingoValue::Float(2.0)}).value, LingoValue::Rect(q3.l, q3.t, q3.r, q3.b));
  // The box a render reports is the same box, moved to (0, 0), for the negated angle.
  const std::int32_t* reported = s.record.Slot(SpriteRecord::kBoxSlot);
  const turn::Box negated = turn::TurnedBox(t, turn::Inverse(30 * 256 / 360), sprite);
  // With the box moved to (0, 0), its right and bottom entries are its width and height.
  EXPECT_EQ(reported[2], negated.Width());
  EXPECT_EQ(reported[3], negated.Height());
  EXPECT_NEAR(negated.Width(), q.Width(), 1) << "the angle's box and its negative's agree up to truncation";
}

TEST_F(RotateBoxTest, PointsInTurnedRectangles) {
  auto& rotate = Make("rotate");
  // A fixed seed gives the same points on each run, so a failure can be repeated.
  std::mt19937 random(31);
  const turn::Box rects[] = {{0, 0, 100, 10}, {-20, 5, 7, 60}, {3, 3, 4, 4}};
  for (const turn::Box& p : rects)
    for (int degrees : {0, 45, 90, 130, 180, 300, -45, 1000}) {
      SCOPED_TRACE(::testing::Message() << degrees << " degrees");
      // This angle is not reduced: 1000 degrees gives 711 steps, and the sine and cosine in
      // ReferenceInside take the extra turns.
      const int angle = degrees * 256 / 360;
      const LingoValue rect = LingoValue::Rect(p.l, p.t, p.r, p.b);
      const int cx = p.l + p.Width() / 2, cy = p.t + p.Height() / 2;
      EXPECT_EQ(rotate.Call("IsPointInRotatedRect", {LingoValue::Point(cx, cy), LingoValue::Integer(degrees), rect}).value,
                LingoValue::Integer(1))
          << "the centre, at any angle";
      for (int i = 0; i < 40; ++i) {
        // The offsets run from -60 to 60 on both axes, enough to fall on both sides of the edges.
        // The cast keeps the sum signed.
        const int h = cx + static_cast<int>(random() % 121) - 60, v = cy + static_cast<int>(random() % 121) - 60;
        const host::FunctionResult r =
            rotate.Call("IsPointInRotatedRect", {LingoValue::Point(h, v), LingoValue::Integer(degrees), rect});
        ASSERT_EQ(r.error, kOk);
        EXPECT_EQ(r.value, LingoValue::Integer(ReferenceInside(angle, p, h, v) ? 1 : 0)) << h << "," << v;
      }
    }
  // A long thin rectangle at 45 degrees: a point left of the centre answers as its mirror.
  const LingoValue thin = LingoValue::Rect(0, 0, 100, 10);
  // The points lie on the turned long axis, d * 1.414 from the centre. At d = 34 that is 48,
  // inside the half length of 50, and at d = 37 it is 52, outside, so both answers occur and the
  // half-open edges don't upset the mirror.
  for (int d = 1; d < 60; d += 3) {
    const auto inside = [&](int h, int v) {
      return rotate.Call("IsPointInRotatedRect", {LingoValue::Point(h, v), LingoValue::Integer(45), thin}).value;
    };
    EXPECT_EQ(inside(50 - d, 5 - d), inside(50 + d, 5 + d)) << d;
  }
  // Without an angle and a rectangle: the sprite as drawn at its current angle.
  ASSERT_EQ(rotate.SetParams(Lingo("[#degrees: 90]")).error, kOk);
  // Upright, the sprite covers (10, 25, 50, 35). A quarter turn about (30, 30) makes it tall, so a
  // point 18 above the centre is covered and one 18 to the left is not.
  RenderSetup s(host, 40, 10, reference::k32, reference::k32, 60, 60);
  ASSERT_EQ(s.Render(rotate), kOk);
  const auto at = [&](int h, int v) { return rotate.Call("IsPointInRotatedRect", {LingoValue::Point(h, v)}).value; };
  EXPECT_EQ(at(30, 12), LingoValue::Integer(1)) << "above the centre, inside the upright sprite's height turned";
  EXPECT_EQ(at(12, 30), LingoValue::Integer(0)) << "left of the centre, where the upright sprite was";
}

TEST_F(RotateBoxTest, TheHitTestReadsTheTurnedSprite) {
  const turn::Tables t = turn::RotateTables();
  std::mt19937 random(32);
  auto& rotate = Make("rotate");
  host::Image alpha(30, 20, reference::k8);
  reference::ScrambleAlpha(alpha, random);
  const turn::Box placedOn{100, 50, 160, 110};  // the sprite centred on it: (115, 70, 145, 90)
  SpriteRecord record{};
  std::int32_t slots[SpriteRecord::kRectSlots][4] = {};
  // The record holds pointers to its rectangles, so slots must outlive it. What is written through
  // hitRect below is what HitTest reads.
  for (int i = 0; i < SpriteRecord::kRectSlots; ++i) record.rects[i] = slots[i];
  std::int32_t* hitRect = record.Slot(SpriteRecord::kHitTestSlot);
  hitRect[0] = placedOn.l, hitRect[1] = placedOn.t, hitRect[2] = placedOn.r, hitRect[3] = placedOn.b;
  const auto hit = [&](int h, int v) {
    // Coverage starts at -1, which the reference never answers, so a call that writes nothing
    // shows up. HitTest takes v before h.
    std::int32_t coverage = -1;
    EXPECT_EQ(rotate.Ops().HitTest(rotate.Interface(), &alpha.View(), v, h, &coverage, &record), kOk);
    return coverage;
  };
  for (int degrees : {0, 30, 45, 90, 200, -75})
    for (int flip : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << degrees << " degrees, flip " << flip);
      ASSERT_EQ(rotate.SetParams(Lingo("[#degrees: " + std::to_string(degrees) + ", #flip: " + std::to_string(flip) + "]"))
                    .error,
                kOk);
      const int angle = degrees * 256 / 360;
      // The points reach 10 or more pixels beyond the upright sprite on each side, so turned
      // corners and uncovered ground are both read.
      for (int v = 55; v < 106; v += 3)
        for (int h = 105; h < 156; h += 2) ASSERT_EQ(hit(h, v), ReferenceHit(t, alpha, placedOn, angle, flip, h, v)) << h << "," << v;
      EXPECT_EQ(hit(130, 80), alpha.At(15, 10)[0]) << "the centre maps to the centre pixel";
      EXPECT_EQ(hit(-5000, 80), 0);
    }
  // Turned by 45 degrees, the upright sprite's transparent-looking corner region shows
  // what lands there: an opaque square leaves its upright corner uncovered, and covers
  // what lies straight above its centre beyond its upright edge.
  host::Image square(40, 40, reference::k8);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) square.At(x, y)[0] = 255;
  hitRect[0] = 0, hitRect[1] = 0, hitRect[2] = 40, hitRect[3] = 40;
  ASSERT_EQ(rotate.SetParams(Lingo("[#degrees: 45, #flip: 0]")).error, kOk);
  std::int32_t coverage = -1;
  // The point (1, 1) is about 27 from the centre (20, 20). Turned back it lies along an axis, past
  // the half side of 20.
  rotate.Ops().HitTest(rotate.Interface(), &square.View(), 1, 1, &coverage, &record);
  EXPECT_EQ(coverage, 0) << "the upright corner";
  // 26 above the centre turns back to about 18 along each axis, within the square.
  rotate.Ops().HitTest(rotate.Interface(), &square.View(), -6, 20, &coverage, &record);
  EXPECT_EQ(coverage, 255) << "the turned corner above the upright top edge";
  // Coverage still holds 255 from the call before, so the 0 expected below proves that it is
  // written even without a record.
  rotate.Ops().HitTest(rotate.Interface(), &square.View(), 20, 20, &coverage, nullptr);
  EXPECT_EQ(coverage, 0) << "no record to place the sprite";
}

}  // namespace
}  // namespace tessera::testing
