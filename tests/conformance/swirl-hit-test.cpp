// Swirl's hit test: the coverage under a point of the twisted sprite, against the polar
// turn written out here, for every point in and around the sprite; sprites 1 pixel wide or
// high are never hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/swirl-reference.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace sw = swirl_reference;

using SwirlHitTest = ModuleTest;

// The coverage under (h, v) of a sprite centred on `onto`, twisted by -angle.
int ExpectedCoverage(const host::Image& alpha, sw::Box onto, int angle, int v, int h) {
  const sw::Tables& t = sw::SwirlTables();
  const int w = alpha.Width(), ht = alpha.Height();
  // The sprite's centre pixel goes on the centre of the box, each half cut to an integer on its
  // own. For 21x15 in {5, 3, 40, 30}, left = 5 + 17 - 10 = 12 and top = 3 + 13 - 7 = 9.
  const int left = onto.l + (onto.r - onto.l) / 2 - w / 2, top = onto.t + (onto.b - onto.t) / 2 - ht / 2;
  const int hw = w / 2, hh = ht / 2;
  // A side of 1 halves to 0. Leaving here also keeps the divisions by hh and hw below away from
  // zero.
  if (hw == 0 || hh == 0) return 0;
  const int dx = h - left - hw, dy = v - top - hh;
  const float a = static_cast<float>(-angle) / static_cast<float>(hh);
  // The twist falls off evenly to 0 at the edge. The clamp keeps points beyond it from turning the
  // other way.
  const float f = static_cast<float>(std::max(hh - std::abs(dy), 0)) * a;
  const float g = f / static_cast<float>(hw);
  // A 16x16 sprite at 720 degrees has angle 512, so a = -64, and in the middle row f = -512 and g
  // = -64. Two columns off the centre gives 6 * -64 = -384, which & 255 wraps to 128, a half turn.
  const int k = sw::Trunc(static_cast<float>(std::max(hw - std::abs(dx), 0)) * g) & 255;
  const float r = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  // theta runs clockwise from straight up. asin only reaches the upper half, so points below the
  // centre are mirrored afterwards. At the centre itself r is 0 and there is no direction to
  // divide out.
  double theta = r == 0.0f ? 0.0 : std::asin(static_cast<double>(static_cast<float>(dx) / r));
  if (dy > 0) theta = 3.141592654 - theta;
  const int k2 = (sw::Trunc(256.0 * theta / 6.283185308) + k) & 255;
  const int sx = sw::Trunc(static_cast<float>(t.sin[k2]) * r) >> 8;
  // Rows grow downward, so the cosine is read half a turn further on to flip its sign. An
  // untwisted point 5 below the centre has k2 = 128, reads cos[0] = 256 and gives sy = 1280 >> 8 =
  // 5, its own row.
  const int sy = sw::Trunc(static_cast<float>(t.cos[(k2 + 128) & 255]) * r) >> 8;
  const int col = hw + sx, row = hh + sy;
  if (col < 0 || col >= w || row < 0 || row >= ht) return 0;
  return alpha.At(col, row)[0];
}

TEST_F(SwirlHitTest, CoverageUnderEveryPointMatchesThePolarTurn) {
  struct Case {
    int width, height, degrees;
    sw::Box onto;
  };
  const Case cases[] = {{20, 14, 0, {0, 0, 20, 14}},     {20, 14, 90, {0, 0, 20, 14}}, {21, 15, -200, {5, 3, 40, 30}},
                        {16, 16, 720, {-8, -8, 8, 8}},   {9, 30, 45, {0, 0, 9, 30}},   {2, 2, 30, {0, 0, 2, 2}},
                        {1, 12, 90, {0, 0, 1, 12}},      {12, 1, 90, {0, 0, 12, 1}}};
  std::mt19937 random(51);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << ", " << c.degrees << " degrees");
    auto& swirl = Make("swirl");
    RenderSetup s(host, c.width, c.height, ref::k32, ref::k32);
    ref::ScrambleAlpha(s.alpha, random);
    ASSERT_EQ(swirl.SetParams(Lingo("[#degrees: " + std::to_string(c.degrees) + "]")).error, kOk);
    ASSERT_EQ(s.Render(swirl), kOk);  // the hit test uses the twist of the last frame
    std::int32_t* placed = s.record.rects[SpriteRecord::kHitTestSlot - 1];
    placed[0] = c.onto.l, placed[1] = c.onto.t, placed[2] = c.onto.r, placed[3] = c.onto.b;
    int hits = 0;
    for (int v = c.onto.t - 3; v < c.onto.b + 3; ++v)
      for (int h = c.onto.l - 3; h < c.onto.r + 3; ++h) {
        // No coverage is -1, so a call that answers kOk without writing its result fails the
        // comparison.
        std::int32_t coverage = -1;
        ASSERT_EQ(swirl.Ops().HitTest(swirl.Interface(), &s.alpha.View(), v, h, &coverage, &s.record), kOk);
        const int expected = ExpectedCoverage(s.alpha, c.onto, c.degrees * 256 / 360, v, h);
        ASSERT_EQ(coverage, expected) << "at (" << h << ", " << v << ")";
        hits += coverage != 0;
      }
    // Without this, a module and a reference that both answered 0 everywhere would pass.
    if (c.width > 1 && c.height > 1) {
      EXPECT_GT(hits, 0);
    } else {
      EXPECT_EQ(hits, 0) << "a sprite 1 pixel wide or high is never hit";
    }
  }
}

TEST_F(SwirlHitTest, PointsFarOutsideMiss) {
  auto& swirl = Make("swirl");
  RenderSetup s(host, 10, 10, ref::k32, ref::k32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) s.alpha.At(x, y)[0] = 200;
  std::int32_t* placed = s.record.rects[SpriteRecord::kHitTestSlot - 1];
  placed[0] = 0, placed[1] = 0, placed[2] = 10, placed[3] = 10;
  // Each pair is (v, h). 65541 is 65536 + 5 and -65531 is 5 - 65536, so coordinates cut to 16 bits
  // would land on the covered centre.
  const std::int32_t far[][2] = {{5, 65541}, {65541, 5}, {-65531, 5}, {5, 2147483000}, {-2147483000, -2147483000}};
  for (const auto& p : far) {
    std::int32_t coverage = -1;
    EXPECT_EQ(swirl.Ops().HitTest(swirl.Interface(), &s.alpha.View(), p[0], p[1], &coverage, &s.record), kOk);
    EXPECT_EQ(coverage, 0) << p[0] << "," << p[1];
  }
  std::int32_t coverage = -1;
  EXPECT_EQ(swirl.Ops().HitTest(swirl.Interface(), &s.alpha.View(), 5, 5, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 200) << "the centre, untwisted";
}

}  // namespace
}  // namespace tessera::testing
