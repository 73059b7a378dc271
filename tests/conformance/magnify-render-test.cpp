// Magnify drawn through the binary interface in every format pairing, plain and bilinear,
// at several percentages and points, compared with the slow reference; the lens leaves
// everything outside it untouched and never samples outside the colour view.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/conformance/swirl-magnify-slots.h"
#include "tests/support/magnify-reference.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace lens = magnify_reference;

// Renders scrambled scenes through a Magnify instance and demands the same pixels as a frame that
// lens::Draw builds on a copy of the stage. That copy has to be taken before Render, because
// Render draws over the destination. Two tables drive the main test: a pairing of formats becomes
// one test, which runs through the variations on a single instance. The other tests cover unusual
// sizes, inputs that draw nothing, landmark pixels worked out by hand, and a colour view laid over
// the stage's own memory.
constexpr int kSpriteW = 23, kSpriteH = 17, kStageW = 27, kStageH = 21;

// How a pairing is drawn: its table row blends or copies with the frame's sampling, the
// fallback always blends bilinear, and a pairing outside the table draws nothing.
enum class Row { kBlend, kCopy, kFallback, kNothing };

// The row is written down by hand rather than worked out from the formats, so a pairing that
// reaches the wrong kernel shows up as a pixel difference. The copy flag alone does not settle it:
// 8 on 8 blends even with the flag set, while 32 on 32 turns into a copy.
struct PairingCase {
  const char* name;
  host::ImageFormat stage, colour;
  bool copyFlag;
  Row row;
};

// A new pairing needs its Row chosen with care: kNothing demands an unchanged stage in every
// variation, the other rows a changed one in all variations but one.
const PairingCase kPairings[] = {
    {"32 on 32", ref::k32, ref::k32, false, Row::kBlend},
    {"24 on 24", ref::k24, ref::k24, false, Row::kBlend},
    {"wide 16-bit colour on 32", ref::k32, ref::k16Wide4, false, Row::kBlend},
    {"16 on 16", ref::k16, ref::k16, false, Row::kBlend},
    {"wide colour on 16, bytes as 5-bit channels", ref::k16, ref::k16Wide, false, Row::kBlend},
    {"wide 8-bit colour on 16, repacked without masks", ref::k16, ref::k8Wide, false, Row::kBlend},
    {"8 on 8", ref::k8, ref::k8, false, Row::kBlend},
    {"wide colour on 8", ref::k8, ref::k8Wide4, false, Row::kBlend},
    {"8 on 8, copy flag not consulted", ref::k8, ref::k8, true, Row::kBlend},
    {"16 on 16, copy flag not consulted", ref::k16, ref::k16, true, Row::kBlend},
    {"32 copy", ref::k32, ref::k32, true, Row::kCopy},
    {"24 copy", ref::k24, ref::k24, true, Row::kCopy},
    {"index colour copied onto a wide 8-bit stage", ref::k8Wide, ref::k8, true, Row::kCopy},
    {"5-5-5 colour copied onto a wide 16-bit stage", ref::k16Wide, ref::k16, true, Row::kCopy},
    {"wide colour, wide 8-bit stage, copy: bilinear blend", ref::k8Wide4, ref::k8Wide, true, Row::kFallback},
    {"wide colour, wide 16-bit stage, copy: bilinear blend", ref::k16Wide4, ref::k16Wide, true, Row::kFallback},
    {"index colour on 32: nothing", ref::k32, ref::k8, false, Row::kNothing},
    {"5-5-5 colour on 24: nothing", ref::k24, ref::k16, true, Row::kNothing},
    {"wide 8-bit stage without copy: nothing", ref::k8Wide, ref::k8, false, Row::kNothing},
    {"5-5-5 colour on 8: nothing", ref::k8, ref::k16, false, Row::kNothing},
};

// Only 0 and 1 are used for interpolation here, since the test turns 1 into bilinear and anything
// else into plain sampling. Pixels whose alpha is at or below transparent keep the stage's value.
struct Variation {
  int percentage, magX, magY, interpolation;
  int level, opaque, transparent;
  lens::Box update;  // empty: the whole stage
};

// The percentages become sample steps by integer division, 25600 / percentage: 100 gives 256, 200
// gives 128, 150 gives 170 and 73 gives 350. The uneven ones make the fractions differ from pixel
// to pixel. The last two updates cut the frame down, one to a box inside the sprite and one to the
// lower rows across the full stage width.
const Variation kVariations[] = {
    {100, 0, 0, 0, 255, 255, 0, {}},       {100, 10, 0, 0, 255, 255, 0, {}},
    {200, 0, 0, 1, 255, 255, 0, {}},       {200, 5, -3, 0, 255, 255, 0, {}},
    {50, 0, 0, 1, 255, 255, 0, {}},        {150, -7, 5, 1, 128, 255, 0, {}},
    {300, 3, -4, 0, 255, 200, 40, {}},     {73, -2, -6, 1, 254, 255, 0, {}},
    {400, 0, 0, 1, 255, 255, 0, {6, 3, 17, 12}}, {100, -4, 2, 1, 200, 255, 10, {0, 9, 27, 21}},
};

// The fixture serves TEST_P and TEST_F alike. GetParam is usable only in the TEST_P body, as the
// TEST_F tests run once and have no pairing.
class MagnifyRenderTest : public ModuleTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(MagnifyRenderTest, MatchesTheReference) {
  const PairingCase& pc = GetParam();
  // The seed is fixed, so a failure repeats; the generator lives outside the loop, so successive
  // variations draw on different random values.
  std::mt19937 random(77);
  // One instance serves all variations, so settings carry over from one to the next. Each property
  // list below therefore names the mode, percentage, point and interpolation again.
  auto& magnify = Make("magnify");
  int changed = 0;  // pixels the reference drew, so a reference that draws nothing is caught
  for (const Variation& v : kVariations) {
    SCOPED_TRACE(::testing::Message() << pc.name << ", " << v.percentage << "% at (" << v.magX << ", " << v.magY
                                      << "), interpolation " << v.interpolation);
    RenderSetup s(host, kSpriteW, kSpriteH, pc.stage, pc.colour, kStageW, kStageH);
    ScrambleScene(s, random, v.level, v.opaque, v.transparent);
    s.copyFlag = pc.copyFlag;
    if (!v.update.Empty()) s.update = Rect(v.update.l, v.update.t, v.update.r, v.update.b);
    const std::string props = "[#animMode: #static, #percentage: " + std::to_string(v.percentage) +
                              ", #magPoint: point(" + std::to_string(v.magX) + ", " + std::to_string(v.magY) +
                              "), #interpolation: " + std::to_string(v.interpolation) + "]";
    ASSERT_EQ(magnify.SetParams(Lingo(props)).error, kOk);

    host::Image expected(kStageW, kStageH, pc.stage);
    ref::CopyPixels(s.destination, expected);
    // The colour view has the sprite's size here. The interpolation setting goes in twice, first
    // as the decision that narrows the clip and then as the kernel's sampling, because the two can
    // part company below.
    lens::Lens k{kStageW, kStageH, kSpriteW, kSpriteH, kSpriteW, kSpriteH, 25600 / v.percentage, v.magX, v.magY,
                 v.interpolation == 1, v.interpolation == 1};
    // An update of the whole stage still has to leave a border alone: the 23 by 17 sprite centred
    // on 27 by 21 covers columns 2 to 24 and rows 2 to 18.
    k.update = v.update.Empty() ? lens::Box{0, 0, kStageW, kStageH} : v.update;
    // The fallback samples four neighbours even with interpolation 0, but the clip still follows
    // the frame's own decision, so only bilinear is set and decision stays as it was.
    if (pc.row == Row::kFallback) k.bilinear = true;
    const ref::Family family = pc.row == Row::kCopy ? ref::Family::kCopy : ref::Family::kPerPixel;
    // For kNothing the expected image remains the plain copy of the stage, which makes the
    // comparison below a check that nothing was drawn.
    if (pc.row != Row::kNothing)
      lens::Draw(expected, s.colour, s.alpha, k, {family, v.level, v.opaque, v.transparent}, *s.palette.Get());

    // This adds at most one per variation. It must run before Render, while the destination still
    // holds the stage that expected was copied from.
    changed += expected.Pixels() != s.destination.Pixels();
    ASSERT_EQ(s.Render(magnify), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
    // The narrowed rectangle is checked for kNothing rows too, so the update shrinks even when no
    // pixel is drawn. When nothing remains the reference returns all zeros, whereas the module may
    // leave any rectangle of zero area.
    const lens::Box narrowed = lens::NarrowedUpdate(k);
    EXPECT_TRUE(s.update.Equals(Rect(narrowed.l, narrowed.t, narrowed.r, narrowed.b)) || (narrowed.Empty() && s.update.area == 0))
        << "update " << s.update.left << "," << s.update.top << "," << s.update.right << "," << s.update.bottom;
  }
  if (pc.row == Row::kNothing) {
    EXPECT_EQ(changed, 0);
  } else {
    // With ten variations at least nine must change the stage, so one is allowed to leave it as it
    // was.
    EXPECT_GE(changed, static_cast<int>(std::size(kVariations)) - 1);
  }
}

// Colour views smaller or larger than the sprite, points far outside it, the extreme
// percentages and sprites one pixel wide or high: the lens draws only where the sample
// lies in the colour view, as the reference does, and touches nothing outside the stage.
TEST_F(MagnifyRenderTest, NeverSamplesOutsideTheColourView) {
  // Sprite and colour view have separate sizes because the lens matches their centres, not their
  // corners.
  struct Case {
    int spriteW, spriteH, colourW, colourH, percentage, magX, magY, interpolation;
  };
  // In the first case the 20 by 14 sprite is centred at (12, 9) on the 24 by 18 stage and samples
  // column x - 8 and row y - 6. A 9 by 6 colour view can therefore fill only columns 8 to 16 and
  // rows 6 to 11. Percentages 1 and 25600 give steps 25600 and 1. The point 1073741824 is 2 to the
  // 30th, so it still fits an int, but its product with 256 needs 64 bits.
  const Case cases[] = {
      {20, 14, 9, 6, 100, 0, 0, 0},        {20, 14, 9, 6, 50, 0, 0, 1},
      {20, 14, 9, 6, 300, 4, -2, 1},       {9, 7, 20, 14, 40, -3, 2, 1},
      {16, 12, 16, 12, 100, 1000, 0, 0},   {16, 12, 16, 12, 1, -5, 7, 1},
      {16, 12, 16, 12, 25600, 0, 0, 1},    {16, 12, 16, 12, 3, 900000, -900000, 0},
      {1, 9, 1, 9, 100, 0, 0, 1},          {9, 1, 9, 1, 200, 0, 0, 0},
      {1, 1, 1, 1, 100, 0, 0, 0},          {16, 12, 16, 12, 60, 1073741824, 1073741824, 1},
  };
  std::mt19937 random(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.spriteW << "x" << c.spriteH << " sprite, " << c.colourW << "x" << c.colourH
                                      << " colour, " << c.percentage << "% at (" << c.magX << ", " << c.magY << ")");
    auto& magnify = Make("magnify");
    RenderSetup s(host, c.spriteW, c.spriteH, ref::k32, ref::k32, 24, 18);
    // The setup's own colour view has the sprite's size, so a separate image stands in for it. It
    // is 24 bits deep on a 32-bit stage.
    host::Image colour(c.colourW, c.colourH, ref::k24);
    ref::Scramble(colour, random);
    ref::Scramble(s.destination, random);
    ref::ScrambleAlpha(s.alpha, random);
    const std::string props = "[#percentage: " + std::to_string(c.percentage) + ", #magPoint: point(" +
                              std::to_string(c.magX) + ", " + std::to_string(c.magY) +
                              "), #interpolation: " + std::to_string(c.interpolation) + "]";
    ASSERT_EQ(magnify.SetParams(Lingo(props)).error, kOk);
    host::Image expected(24, 18, ref::k32);
    ref::CopyPixels(s.destination, expected);
    lens::Lens k{24, 18, c.spriteW, c.spriteH, c.colourW, c.colourH, 25600 / c.percentage, c.magX, c.magY,
                 c.interpolation == 1, c.interpolation == 1};
    k.update = {0, 0, 24, 18};
    lens::Draw(expected, colour, s.alpha, k, {ref::Family::kPerPixel, 255, 255, 0}, *s.palette.Get());
    // The entry point is called directly so that it receives this colour view in place of the one
    // held by the setup.
    ASSERT_EQ(magnify.Ops().Render(magnify.Interface(), &s.destination.View(), &colour.View(), &s.update,
                                   &s.alpha.View(), nullptr, s.palette.Get(), 255, 1, 0, 0, &s.record),
              kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
  }
}

// All three renders must report kOk and leave the stage alone. The pixels are compared with a
// snapshot, not with the reference, which at step 0 would paint the single sample at the anchor
// over the whole sprite.
TEST_F(MagnifyRenderTest, ASampleStepOfZeroOrViewsWithoutMemoryDrawNothing) {
  std::mt19937 random(6);
  auto& magnify = Make("magnify");
  RenderSetup s(host, 12, 10, ref::k32, ref::k32);
  ScrambleScene(s, random);
  const std::vector<std::uint8_t> before = s.destination.Pixels();
  ASSERT_EQ(magnify.SetParams(Lingo("[#percentage: 25601]")).error, kOk);  // 25600 / 25601 = 0
  EXPECT_EQ(s.Render(magnify), kOk);
  EXPECT_EQ(s.destination.Pixels(), before);

  // Back to a step of 128, which would draw, so the unchanged stage below is due to the missing
  // colour memory alone.
  ASSERT_EQ(magnify.SetParams(Lingo("[#percentage: 200]")).error, kOk);
  s.colour.DropMemory();
  EXPECT_EQ(s.Render(magnify), kOk);
  EXPECT_EQ(s.destination.Pixels(), before);
  // A second setup is needed because the first one has lost its colour memory.
  RenderSetup t(host, 12, 10, ref::k32, ref::k32);
  ref::Scramble(t.colour, random);
  ref::ScrambleAlpha(t.alpha, random);
  t.drawFlag = 0;
  const std::vector<std::uint8_t> blank = t.destination.Pixels();
  EXPECT_EQ(t.Render(magnify), kOk);
  EXPECT_EQ(t.destination.Pixels(), blank) << "a draw flag of 0 draws nothing";
}

// The lens's landmarks, checked pixel by pixel without the reference: an opaque sprite the
// size of the stage, a colour view of distinct pixels.
TEST_F(MagnifyRenderTest, LandmarksOfTheLens) {
  struct Case {
    int width, height, percentage, magX, magY;
    int level;
  };
  // The cases pick the branches below in order: a sideways shift, a doubling about the centre, a
  // doubling about an off-centre point, and a blend at level 128.
  const Case cases[] = {{40, 30, 100, 10, 0, 255}, {40, 30, 200, 0, 0, 255}, {100, 30, 200, 20, 0, 255},
                        {40, 30, 100, 0, 0, 128}};
  std::mt19937 random(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.percentage << "% at (" << c.magX << ", " << c.magY << ")");
    auto& magnify = Make("magnify");
    RenderSetup s(host, c.width, c.height, ref::k32, ref::k32);
    ref::Scramble(s.colour, random);
    ref::Scramble(s.destination, random);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) s.alpha.At(x, y)[0] = 255;
    s.alpha.At(3, 5)[0] = 0;  // transparent: keeps the stage's pixel whatever the lens shows
    s.blendLevel = c.level;
    host::Image before(c.width, c.height, ref::k32);
    ref::CopyPixels(s.destination, before);
    ASSERT_EQ(magnify.SetParams(Lingo("[#percentage: " + std::to_string(c.percentage) + ", #magPoint: point(" +
                                      std::to_string(c.magX) + ", " + std::to_string(c.magY) + "), #interpolation: 0]"))
                  .error,
              kOk);
    ASSERT_EQ(s.Render(magnify), kOk);
    const InversePalette& pal = *s.palette.Get();
    // Only the green channel is compared. The lambda reads the destination when it is called, so
    // it sees the rendered frame, while stageAt reads the copy taken beforehand.
    const auto shown = [&](int x, int y) { return ref::ReadPixel(s.destination, x, y, pal).g; };
    const auto colourAt = [&](int x, int y) { return ref::ReadPixel(s.colour, x, y, pal).g; };
    const auto stageAt = [&](int x, int y) { return ref::ReadPixel(before, x, y, pal).g; };
    const int cx = c.width / 2, cy = c.height / 2;
    EXPECT_EQ(shown(3, 5), stageAt(3, 5));
    if (c.percentage == 100 && c.level == 255) {
      // Colours move 10 to the left; the 10 columns whose samples would fall outside stay.
      for (int x = 0; x < c.width; ++x) {
        if (x == 3) continue;
        // The width is 40, so column 29 samples column 39, the last one, and column 30 would need
        // column 40.
        if (x < c.width - 10) {
          EXPECT_EQ(shown(x, cy), colourAt(x + 10, cy)) << x;
        } else {
          EXPECT_EQ(shown(x, cy), stageAt(x, cy)) << x;
        }
      }
    } else if (c.percentage == 100) {
      const int d = stageAt(cx, cy), col = colourAt(cx, cy);
      // The shift rounds down, also for negative differences: from 200 toward 100 gives 200 - 50 =
      // 150, and from 10 toward 5 gives 10 - 3 = 7.
      EXPECT_EQ(shown(cx, cy), d + (((col - d) * 128) >> 8)) << "half way toward the lens";
    } else if (c.magX == 0) {
      // Each source pixel covers 2 by 2 destination pixels about the centre, edges included.
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          if (!(x == 3 && y == 5)) {
            // The shift floors, so columns cx - 2 and cx - 1 both show cx - 1, and cx and cx + 1
            // both show cx. A division rounding toward zero would make the centre pixel three
            // columns wide.
            EXPECT_EQ(shown(x, y), colourAt(cx + ((x - cx) >> 1), cy + ((y - cy) >> 1))) << x << "," << y;
          }
    } else {
      EXPECT_EQ(shown(cx, cy), colourAt(cx + 20, cy)) << "the centre shows the point";
      // With cx = 50 and magX = 20, column 90 samples 50 + 20 + (40 >> 1) = 90, which is itself.
      EXPECT_EQ(shown(cx + 40, cy), colourAt(cx + 40, cy)) << "the fixed point shows itself";
    }
  }
}

// A colour view that is the stage itself: each quadrant walks so that it reads its sources
// before it overwrites them, and the frame matches one drawn from a copy of the stage.
TEST_F(MagnifyRenderTest, AColourViewSharingTheStageStillDrawsRight) {
  struct Case {
    int percentage, magX, magY;
  };
  // The settings need opposite walking orders. At 200 percent column 0 reads column 15, so the
  // left half must be written from the left; at 50 percent column 25 reads column 20, so it must
  // be written from the centre outwards. The two shifts at 100 percent read ahead to the right and
  // below, or back to the left and above.
  const Case cases[] = {{200, 0, 0}, {200, 10, 4}, {200, -10, -6}, {50, 0, 0}, {100, 5, 3}, {100, -4, -2}};
  std::mt19937 random(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.percentage << "% at (" << c.magX << ", " << c.magY << ")");
    auto& magnify = Make("magnify");
    RenderSetup s(host, 61, 41, ref::k32, ref::k32);
    ref::Scramble(s.destination, random);
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < 61; ++x) s.alpha.At(x, y)[0] = 255;
    // The reference samples this copy, so its sources stay intact however the module orders its
    // writes.
    host::Image original(61, 41, ref::k32);
    ref::CopyPixels(s.destination, original);
    PixelView shared(0, 0, 61, 41);
    shared.SetDepth(32);
    shared.SetBase(s.destination.View().base);
    // Equal row lengths are needed for the two views to overlap pixel for pixel; otherwise the
    // rows of the shared view would start elsewhere in the memory.
    ASSERT_EQ(shared.rowBytes, s.destination.View().rowBytes);
    ASSERT_EQ(magnify.SetParams(Lingo("[#percentage: " + std::to_string(c.percentage) + ", #magPoint: point(" +
                                      std::to_string(c.magX) + ", " + std::to_string(c.magY) + "), #interpolation: 0]"))
                  .error,
              kOk);
    host::Image expected(61, 41, ref::k32);
    ref::CopyPixels(original, expected);
    lens::Lens k{61, 41, 61, 41, 61, 41, 25600 / c.percentage, c.magX, c.magY, false, false};
    // A clip argument other than 0 makes the colour view's whole image the clip. Here that equals
    // the sprite's box, since both cover the full 61 by 41 stage.
    k.clip = 1;
    k.colourWhole = {0, 0, 61, 41};
    k.update = {0, 0, 61, 41};
    lens::Draw(expected, original, s.alpha, k, {ref::Family::kPerPixel, 255, 255, 0}, *s.palette.Get());
    ASSERT_EQ(magnify.Ops().Render(magnify.Interface(), &s.destination.View(), &shared, &s.update, &s.alpha.View(),
                                   nullptr, s.palette.Get(), 255, 1, 1, 0, &s.record),
              kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
  }
}

// Each table row becomes its own test. Googletest requires unique names without spaces or
// punctuation, so the free text passes through CaseName, and two rows must not end up with the
// same result.
INSTANTIATE_TEST_SUITE_P(Pairings, MagnifyRenderTest, ::testing::ValuesIn(kPairings),
                         [](const ::testing::TestParamInfo<PairingCase>& info) { return CaseName(info.param.name); });

}  // namespace
}  // namespace tessera::testing
