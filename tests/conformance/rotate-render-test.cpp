// Rotate drawn through the binary interface in every format pairing, at several angles,
// flipped and not, plain and bilinear, compared with the slow reference; plus the
// landmarks of the turn checked pixel by pixel without it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/rotate-reference.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace turn = rotate_reference;

constexpr int kSpriteW = 23, kSpriteH = 17, kStageW = 31, kStageH = 27;

// Degrees as the property stores them: (d * 256) / 360, truncated toward zero.
int StepsOfDegrees(int degrees) { return degrees * 256 / 360; }

std::string StaticProps(int degrees, int flip, int interpolation) {
  return "[#animMode: #static, #degrees: " + std::to_string(degrees) + ", #flip: " + std::to_string(flip) +
         ", #interpolation: " + std::to_string(interpolation) + "]";
}

struct PairingCase {
  const char* name;
  host::ImageFormat stage, colour;
  bool drawn;  // a row of the kernel table
};

const PairingCase kPairings[] = {
    {"32 on 32", ref::k32, ref::k32, true},
    {"24 on 24", ref::k24, ref::k24, true},
    {"wide 16-bit colour on 32", ref::k32, ref::k16Wide4, true},
    {"16 on 16", ref::k16, ref::k16, true},
    {"wide colour on 16, bytes as 5-bit channels", ref::k16, ref::k16Wide, true},
    {"wide 8-bit colour on 16, repacked without masks", ref::k16, ref::k8Wide, true},
    {"8 on 8", ref::k8, ref::k8, true},
    {"wide colour on 8", ref::k8, ref::k8Wide4, true},
    {"index colour on 32: nothing", ref::k32, ref::k8, false},
    {"5-5-5 colour on 24: nothing", ref::k24, ref::k16, false},
    {"5-5-5 colour on 8: nothing", ref::k8, ref::k16, false},
    {"index colour on 16: nothing", ref::k16, ref::k8, false},
    {"wide 8-bit stage: nothing", ref::k8Wide, ref::k8Wide, false},
};

struct Variation {
  int degrees, flip, interpolation;
  int level, opaque, transparent;
  turn::Box update;  // empty: the whole stage
};

const Variation kVariations[] = {
    {0, 0, 0, 255, 255, 0, {}},        {0, 1, 1, 255, 255, 0, {}},       {10, 0, 1, 255, 255, 0, {}},
    {45, 0, 0, 255, 255, 0, {}},       {45, 1, 1, 200, 255, 0, {}},      {90, 0, 1, 255, 255, 0, {}},
    {140, 1, 0, 255, 200, 40, {}},     {180, 0, 2, 254, 255, 0, {}},     {280, 0, 0, 128, 255, 0, {}},
    {-33, 1, 1, 255, 255, 0, {}},      {720 + 63, 0, 1, 255, 255, 0, {}}, {30, 0, 0, 255, 255, 0, {4, 3, 20, 15}},
    {-100, 0, 1, 255, 100, 99, {0, 10, 31, 27}},
};

class RotateRenderTest : public ModuleTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(RotateRenderTest, MatchesTheReference) {
  const PairingCase& pc = GetParam();
  const turn::Tables tables = turn::RotateTables();
  std::mt19937 random(41);
  auto& rotate = Make("rotate");
  int changed = 0;  // frames in which the reference drew, so a reference that draws nothing is caught
  for (const Variation& v : kVariations) {
    SCOPED_TRACE(::testing::Message() << pc.name << ", " << v.degrees << " degrees, flip " << v.flip
                                      << ", interpolation " << v.interpolation);
    RenderSetup s(host, kSpriteW, kSpriteH, pc.stage, pc.colour, kStageW, kStageH);
    ref::Scramble(s.colour, random);
    ref::Scramble(s.destination, random);
    ref::ScrambleAlpha(s.alpha, random);
    s.blendLevel = v.level;
    s.record.opaqueThreshold = v.opaque;
    s.record.transparentThreshold = v.transparent;
    const turn::Box whole{0, 0, kStageW, kStageH};
    const turn::Box update = v.update.Empty() ? whole : v.update;
    s.update = Rect(update.l, update.t, update.r, update.b);
    ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(v.degrees, v.flip, v.interpolation))).error, kOk);

    const int angle = StepsOfDegrees(v.degrees);
    const turn::Box box = turn::TurnedBox(tables, turn::Inverse(angle), turn::Placed(kStageW, kStageH, kSpriteW, kSpriteH));
    turn::Frame f{kStageW, kStageH, kSpriteW, kSpriteH, angle, v.flip != 0, v.interpolation != 0,
                  turn::NarrowedUpdate(tables, angle, update, kStageW, kStageH, kSpriteW, kSpriteH)};
    host::Image expected(kStageW, kStageH, pc.stage);
    ref::CopyPixels(s.destination, expected);
    if (pc.drawn)
      turn::Draw(expected, s.colour, s.alpha, f, {ref::Family::kPerPixel, v.level, v.opaque, v.transparent},
                 *s.palette.Get());
    changed += expected.Pixels() != s.destination.Pixels();

    ASSERT_EQ(s.Render(rotate), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
    EXPECT_TRUE(s.update.Equals(Rect(f.update.l, f.update.t, f.update.r, f.update.b)) ||
                (f.update.Empty() && s.update.area == 0));
    const std::int32_t* reported = s.record.Slot(SpriteRecord::kBoxSlot);
    EXPECT_EQ(reported[0], 0);
    EXPECT_EQ(reported[1], 0);
    EXPECT_EQ(reported[2], box.Width());
    EXPECT_EQ(reported[3], box.Height());
  }
  if (pc.drawn) {
    EXPECT_EQ(changed, static_cast<int>(std::size(kVariations)));
  } else {
    EXPECT_EQ(changed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Pairings, RotateRenderTest, ::testing::ValuesIn(kPairings),
                         [](const ::testing::TestParamInfo<PairingCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != '\0'; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

class RotateLandmarkTest : public ModuleTest {};

// An opaque sprite with every pixel distinct (its column in red, its row in green).
void Numbered(RenderSetup& s) {
  for (int y = 0; y < s.colour.Height(); ++y)
    for (int x = 0; x < s.colour.Width(); ++x) {
      std::uint8_t* p = s.colour.At(x, y);
      p[0] = 7, p[1] = static_cast<std::uint8_t>(y + 1), p[2] = static_cast<std::uint8_t>(x + 1);
      s.alpha.At(x, y)[0] = 255;
    }
}
// The stage's pixel as (column + 1, row + 1) of the sprite pixel it shows; (0, 0) untouched.
std::pair<int, int> Shown(const RenderSetup& s, int x, int y) {
  const std::uint8_t* p = s.destination.At(x, y);
  return {p[2], p[1]};
}

// At angle 0 on a stage of the sprite's own size, stage column x shows sprite column
// scale * x + offset (rows in place), where that column exists; a bilinear sample needs its
// right and lower neighbours, so the last column and row stay uncovered.
TEST_F(RotateLandmarkTest, AtAngleZero) {
  struct Case {
    const char* what;
    int w, h, flip, interpolation;
    int scale, offset;
  };
  const Case cases[] = {
      {"even sizes: pixel for pixel", 12, 8, 0, 0, 1, 0},
      {"odd width: centre column 5 >> 1 = 2, half a pixel left", 5, 4, 0, 0, 1, -1},
      {"flipped: mirrored about the centre column, column 0 shows 12", 12, 8, 1, 0, -1, 12},
      {"bilinear: the last column and row uncovered", 12, 8, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& rotate = Make("rotate");
    RenderSetup s(host, c.w, c.h, ref::k32, ref::k32);
    Numbered(s);
    ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(0, c.flip, c.interpolation))).error, kOk);
    ASSERT_EQ(s.Render(rotate), kOk);
    const int margin = c.interpolation != 0 ? 1 : 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const int column = c.scale * x + c.offset;
        const bool shown = column >= 0 && column < c.w - margin && y < c.h - margin;
        EXPECT_EQ(Shown(s, x, y), shown ? std::make_pair(column + 1, y + 1) : std::make_pair(0, 0)) << x << "," << y;
      }
  }
}

TEST_F(RotateLandmarkTest, AQuarterTurnLaysTheLeftEdgeAlongTheTop) {
  // 100 x 50 turned clockwise by 90 degrees: a 50 x 100 box; the sprite's left column runs
  // along the box's top row, its bottom row down the box's left column.
  auto& rotate = Make("rotate");
  RenderSetup s(host, 100, 50, ref::k32, ref::k32, 120, 120);
  Numbered(s);
  ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(90, 0, 0))).error, kOk);
  ASSERT_EQ(s.Render(rotate), kOk);
  const std::int32_t* box = s.record.Slot(SpriteRecord::kBoxSlot);
  EXPECT_EQ(box[2] - box[0], 50);
  EXPECT_EQ(box[3] - box[1], 100);
  EXPECT_EQ(s.update.width, 50);
  EXPECT_EQ(s.update.height, 100);
  // Along the first drawn row of the box the sprite's first columns show, its rows running
  // from the bottom up; down the first drawn column its last rows, columns left to right.
  const auto drawnIn = [&](int x0, int y0, int dx, int dy, int n) {
    for (int i = 0; i < n; ++i)
      if (Shown(s, x0 + i * dx, y0 + i * dy).first != 0) return true;
    return false;
  };
  int top = s.update.top, left = s.update.left;
  while (!drawnIn(s.update.left, top, 1, 0, 50)) ++top;
  while (!drawnIn(left, s.update.top, 0, 1, 100)) ++left;
  EXPECT_LE(top - s.update.top, 2);
  EXPECT_LE(left - s.update.left, 2);
  int onTop = 0, onLeft = 0, previousRow = 99, previousColumn = 0;
  for (int x = left; x < s.update.right; ++x) {
    const auto shown = Shown(s, x, top);
    if (shown.first == 0) continue;
    onTop += shown.first <= 2 && shown.second < previousRow;
    previousRow = shown.second;
  }
  for (int y = top; y < s.update.bottom; ++y) {
    const auto shown = Shown(s, left, y);
    if (shown.first == 0) continue;
    onLeft += shown.second >= 49 && shown.first > previousColumn;
    previousColumn = shown.first;
  }
  EXPECT_GE(onTop, 46);
  EXPECT_GE(onLeft, 96);
}

TEST_F(RotateLandmarkTest, HalfATurnLeavesTheCornersOfTheBoxUncovered) {
  // 45 degrees on 100 x 100: a box about the diagonal wide, its corners outside the sprite.
  auto& rotate = Make("rotate");
  RenderSetup s(host, 100, 100, ref::k32, ref::k32, 160, 160);
  Numbered(s);
  ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(45, 0, 0))).error, kOk);
  ASSERT_EQ(s.Render(rotate), kOk);
  const std::int32_t* box = s.record.Slot(SpriteRecord::kBoxSlot);
  EXPECT_NEAR(box[2] - box[0], 141, 2);
  EXPECT_NEAR(box[3] - box[1], 141, 2);
  const int l = s.update.left, t = s.update.top, r = s.update.right - 1, b = s.update.bottom - 1;
  for (const auto& corner : {std::make_pair(l, t), std::make_pair(r, t), std::make_pair(l, b), std::make_pair(r, b)})
    EXPECT_EQ(Shown(s, corner.first, corner.second), std::make_pair(0, 0));
  EXPECT_NE(Shown(s, 80, 80), std::make_pair(0, 0));
}

TEST_F(RotateLandmarkTest, BlendLevelHalfMovesHalfWay) {
  auto& rotate = Make("rotate");
  RenderSetup s(host, 8, 8, ref::k32, ref::k32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* c = s.colour.At(x, y);
      c[0] = 200, c[1] = 100, c[2] = 0;
      std::uint8_t* d = s.destination.At(x, y);
      d[0] = 0, d[1] = 100, d[2] = 200;
      s.alpha.At(x, y)[0] = 255;
    }
  s.blendLevel = 128;
  ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(0, 0, 0))).error, kOk);
  ASSERT_EQ(s.Render(rotate), kOk);
  const std::uint8_t* p = s.destination.At(3, 3);
  // w = (255 * 128) >> 8 = 127: d + ((c - d) * 127) >> 8.
  EXPECT_EQ(p[0], 0 + ((200 * 127) >> 8));
  EXPECT_EQ(p[1], 100);
  EXPECT_EQ(p[2], 200 + ((-200 * 127) >> 8));
}

// The box is always reported; it narrows the update only when the stage holds it, and an
// update that misses it draws nothing.
TEST_F(RotateLandmarkTest, TheTurnedBoxNarrowsTheUpdateOnlyWhenItFits) {
  const turn::Tables tables = turn::RotateTables();
  std::mt19937 random(3);
  auto& rotate = Make("rotate");
  {
    SCOPED_TRACE("box reaching outside the stage");
    RenderSetup s(host, 30, 30, ref::k32, ref::k32, 34, 34);
    ref::Scramble(s.colour, random);
    ref::ScrambleAlpha(s.alpha, random);
    ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(45, 0, 0))).error, kOk);
    ASSERT_EQ(s.Render(rotate), kOk);
    EXPECT_TRUE(s.update.Equals(Rect(0, 0, 34, 34)));
    const turn::Box box = turn::TurnedBox(tables, turn::Inverse(32), turn::Placed(34, 34, 30, 30));
    EXPECT_LT(box.l, 0);
    EXPECT_EQ(s.record.Slot(SpriteRecord::kBoxSlot)[2], box.Width());
  }
  {
    SCOPED_TRACE("update beside the box");
    RenderSetup s(host, 10, 10, ref::k32, ref::k32, 40, 40);
    ref::Scramble(s.colour, random);
    ref::ScrambleAlpha(s.alpha, random);
    s.update = Rect(0, 0, 5, 5);
    const std::vector<std::uint8_t> before = s.destination.Pixels();
    ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(10, 0, 0))).error, kOk);
    ASSERT_EQ(s.Render(rotate), kOk);
    EXPECT_EQ(s.update.area, 0);
    EXPECT_EQ(s.destination.Pixels(), before);
    const turn::Box box = turn::TurnedBox(tables, turn::Inverse(7), turn::Placed(40, 40, 10, 10));
    EXPECT_EQ(s.record.Slot(SpriteRecord::kBoxSlot)[2], box.Width());
    EXPECT_EQ(s.record.Slot(SpriteRecord::kBoxSlot)[3], box.Height());
  }
  {
    SCOPED_TRACE("update partly outside the stage");
    RenderSetup s(host, 20, 20, ref::k32, ref::k32, 22, 22);
    ref::Scramble(s.colour, random);
    ref::ScrambleAlpha(s.alpha, random);
    s.update = Rect(-50, -50, 500, 11);
    ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(60, 0, 1))).error, kOk);
    host::Image expected(22, 22, ref::k32);
    ref::CopyPixels(s.destination, expected);
    turn::Frame f{22, 22, 20, 20, StepsOfDegrees(60), false, true, {0, 0, 22, 11}};
    turn::Draw(expected, s.colour, s.alpha, f, {ref::Family::kPerPixel, 255, 255, 0}, *s.palette.Get());
    ASSERT_EQ(s.Render(rotate), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
  }
}

}  // namespace
}  // namespace tessera::testing
