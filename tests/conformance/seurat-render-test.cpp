// Seurat drawn through the binary interface, onto the stage in every colour format and into
// planes, compared with dots computed here from the map, the layers' closed-form walk, the
// dot shapes and the margins; and its hit test.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/module-fixture.h"
#include "tests/support/plasma-reference.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace px = reference;
namespace ref = plasma_reference;

using Offsets = std::vector<std::pair<int, int>>;

// The pixels of a dot relative to its pixel (x right, y down).
Offsets DotPixels(int radius) {
  // Zero and negative radii also land here, so the cases with #radius 0 and -8 expect the same
  // single pixel as radius 1.
  if (radius <= 1) return {{0, 0}};
  if (radius == 2) return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // Every radius above 2 gives the same dot: the 4x4 block from (-1, -1) to (2, 2) without its
  // four corners, 12 pixels. It reaches one pixel left and up but two right and down, and Narrowed
  // must match that lopsided reach.
  Offsets round;
  for (int y = -1; y <= 2; ++y)
    for (int x = -1; x <= 2; ++x)
      if (!((x == -1 || x == 2) && (y == -1 || y == 2))) round.push_back({x, y});
  return round;
}

// Half-open: left and top belong to the box, right and bottom do not. A box whose right is not
// beyond its left is empty and the loops over it do nothing.
struct Box {
  int left, top, right, bottom;
};
// The update rectangle shrunk so that every dot stays inside it.
Box Narrowed(Box b, int radius) {
  // A radius 2 dot reaches one pixel right and down. The update {10, 10, 11, 30} becomes {10, 10,
  // 10, 29}, which has no columns, so that variation expects no dots at all.
  if (radius == 2) return {b.left, b.top, b.right - 1, b.bottom - 1};
  // The round dot needs one pixel left and above and two right and below. {2, 2, 45, 31} becomes
  // {3, 3, 43, 29}: the last carrier column is 42 and its dot ends at column 44, the last one
  // inside the update.
  if (radius > 2) return {b.left + 1, b.top + 1, b.right - 2, b.bottom - 2};
  return b;
}

// One frame's dots over the update box (sprite coordinates, the stage of the sprite's
// size), in the walk's order: the dot of the last hit wins. With planes, the colour goes to
// `target` as three bytes and 255 to every dot pixel of `alphaPlane`.
void DrawExpectedDots(host::Image& target, host::Image* alphaPlane, const RenderSetup& s,
                      const std::vector<std::uint8_t>& map, const ref::Layers& layers, int radius, Box update) {
  // The cast is needed only because s arrives const; the palette itself is just read here.
  const InversePalette& palette = *const_cast<RenderSetup&>(s).palette.Get();
  // The writes below have no bounds check. They stay in the image because the callers pass update
  // boxes inside the sprite and the carriers are narrowed by the reach of the dot.
  const Box b = Narrowed(update, radius);
  for (int y = b.top; y < b.bottom; ++y)
    for (int x = b.left; x < b.right; ++x) {
      // Alpha must be strictly above the threshold: 0 drops only pixels of alpha 0, while 100
      // drops 0 to 100. The test concerns the carrier alone, so a dot may still cover neighbours
      // that are themselves transparent.
      if (s.alpha.At(x, y)[0] <= s.record.transparentThreshold) continue;
      if (ref::Sum(map, layers, s.alpha.Width(), s.alpha.Height(), x, y) == 0) continue;
      // The colour is read once at the carrier and used for the whole dot, so a dot never mixes
      // the colours of the pixels it covers.
      const px::Channels c = px::ReadPixel(s.colour, x, y, palette);
      for (const auto& [dx, dy] : DotPixels(radius)) {
        px::WritePixel(target, x + dx, y + dy, c, palette);
        if (alphaPlane != nullptr) alphaPlane->At(x + dx, y + dy)[0] = 255;
      }
    }
}

// One pairing of stage and colour formats. When drawn is false the expected stage is the unchanged
// one, while the render must still answer kOk.
struct DotFormat {
  const char* name;
  host::ImageFormat stage, colour;
  bool drawn;
  bool rawWideBytes;  // colour bytes beyond 5 bits in a 16-bit wide view
};
// GoogleTest finds this by its name and argument types and uses it to print the parameter, so a
// failure shows the format's name instead of raw bytes.
void PrintTo(const DotFormat& f, std::ostream* os) { *os << f.name; }

// The raw bytes go over the first three bytes of each pixel after the ordinary scramble, so the
// order matters: scrambling last would wipe them out.
void ScrambleColour(host::Image& colour, bool rawWideBytes, std::mt19937& random) {
  px::Scramble(colour, random);
  if (!rawWideBytes) return;
  for (int y = 0; y < colour.Height(); ++y)
    for (int x = 0; x < colour.Width(); ++x)
      for (int i = 0; i < 3; ++i) colour.At(x, y)[i] = static_cast<std::uint8_t>(random());
}

class SeuratRenderTest : public ModuleTest, public ::testing::WithParamInterface<DotFormat> {
 protected:
  std::vector<std::uint8_t> map = ref::CommittedMap();
};

TEST_P(SeuratRenderTest, PaintsTheReferenceDotsForEveryRadius) {
  const DotFormat& f = GetParam();
  // A map of any other size ends the test here, before expected dots are computed from it.
  ASSERT_EQ(map.size(), 64000u);
  // layers, radius and speedFactor restate by hand what props asks for, since the expected dots
  // are computed from these fields and not from the string. A change to one needs the same change
  // to the other.
  struct Variation {
    const char* props;
    int layers, radius;
    // The speed divided by 7: speed 15 gives about 2.14, and -4 gives about -0.57. Cases that set
    // no speed expect 1. The division is done in double and rounded to float once.
    float speedFactor;
    Box update;
    int transparent;
  };
  constexpr int kW = 47, kH = 33;
  // The empty list pins the defaults: 4 layers, radius 3 and factor 1. Radii 0, -8 and 7 lie
  // outside the three distinct shapes and check which one they fall back to.
  const Variation variations[] = {
      {"[]", 4, 3, 1.0f, {0, 0, kW, kH}, 0},
      {"[#radius: 1, #intensity: 9]", 9, 1, 1.0f, {0, 0, kW, kH}, 0},
      {"[#radius: 2, #intensity: 6, #speed: 15]", 6, 2, static_cast<float>(15 / 7.0), {0, 0, kW, kH}, 100},
      {"[#radius: 3, #intensity: 12, #speed: -4]", 12, 3, static_cast<float>(-4 / 7.0), {5, 3, 40, 30}, 0},
      {"[#radius: 0, #intensity: 5]", 5, 0, 1.0f, {1, 2, 46, 31}, 0},
      {"[#radius: -8, #intensity: 5]", 5, -8, 1.0f, {0, 0, kW, kH}, 0},
      {"[#radius: 7, #intensity: 20]", 20, 7, 1.0f, {2, 2, 45, 31}, 200},
      {"[#radius: 2, #intensity: 3]", 3, 2, 1.0f, {10, 10, 11, 30}, 0},  // too narrow for a dot
  };
  // One generator with a fixed seed runs through all variations, so each gets different pixels yet
  // every run repeats them. Adding or reordering variations changes the pixels of those that
  // follow.
  std::mt19937 random(271);
  for (const Variation& v : variations) {
    SCOPED_TRACE(::testing::Message() << f.name << " " << v.props);
    RenderSetup s(host, kW, kH, f.stage, f.colour);
    ScrambleColour(s.colour, f.rawWideBytes, random);
    px::ScrambleAlpha(s.alpha, random);
    s.record.transparentThreshold = v.transparent;
    s.copyFlag = 1;  // read by no Seurat kernel
    auto& seurat = Make("seurat");
    // The expected layers start from FirstSeed, so the parameters are set through SetOnFreshThread
    // here. Tests that compute no layers of their own call SetParams directly.
    ASSERT_EQ(ref::SetOnFreshThread(seurat, Lingo(v.props)).error, kOk);
    ref::Layers layers = ref::FirstSeed(v.layers);
    // layers lives outside this loop and is advanced once for each render. The second frame
    // therefore checks that the effect carries its position on from the first.
    for (int frame = 1; frame <= 2; ++frame) {
      SCOPED_TRACE(frame);
      px::Scramble(s.destination, random);
      host::Image expected(kW, kH, f.stage);
      // The expectation begins as a copy of the scrambled stage, so a pixel without a dot must
      // keep its old content exactly.
      px::CopyPixels(s.destination, expected);
      // The step comes before the drawing: even the first frame shows the layers one step past
      // their seed.
      ref::Advance(layers, v.speedFactor);
      if (f.drawn) DrawExpectedDots(expected, nullptr, s, map, layers, v.radius, v.update);

      s.update = Rect(v.update.left, v.update.top, v.update.right, v.update.bottom);
      ASSERT_EQ(s.Render(seurat), kOk);
      ASSERT_EQ(s.destination.Pixels(), expected.Pixels());
      EXPECT_TRUE(s.destination.Untouched());
    }
  }
}

// Mostly the stage and colour depths agree, with wide variants among them. The last pairing mixes
// depths and expects the stage to stay as it was.
INSTANTIATE_TEST_SUITE_P(
    EveryColourFormat, SeuratRenderTest,
    ::testing::Values(DotFormat{"32", px::k32, px::k32, true, false}, DotFormat{"24", px::k24, px::k24, true, false},
                      DotFormat{"16", px::k16, px::k16, true, false},
                      DotFormat{"16 wide colour", px::k16, px::k16Wide, true, true},
                      DotFormat{"16 wide colour and stage", px::k16Wide4, px::k16Wide4, true, false},
                      DotFormat{"8", px::k8, px::k8, true, false},
                      DotFormat{"8 wide colour", px::k8, px::k8Wide, true, false},
                      DotFormat{"24 colour on a 16-bit stage", px::k16, px::k24, false, false}));

class SeuratDrawTest : public ModuleTest {
 protected:
  // Every pixel opaque, with a colour that names its place.
  static void Numbered(RenderSetup& s) {
    // Byte 0 is 1 in every source pixel, so a stage pixel whose byte 0 is still 0 was not painted.
    // Bytes 1 and 2 hold the row and column, which lets a test trace a painted pixel back to its
    // carrier. This needs sprites of at most 256 pixels each way; the largest here is 200 wide.
    for (int y = 0; y < s.alpha.Height(); ++y)
      for (int x = 0; x < s.alpha.Width(); ++x) {
        s.alpha.At(x, y)[0] = 255;
        s.colour.At(x, y)[0] = 1;
        s.colour.At(x, y)[1] = static_cast<std::uint8_t>(y);
        s.colour.At(x, y)[2] = static_cast<std::uint8_t>(x);
      }
  }
  std::vector<std::uint8_t> map = ref::CommittedMap();
};

TEST_F(SeuratDrawTest, NoPixelOfTheMarginCarriesADotOfItsOwn) {
  constexpr int kW = 60, kH = 50;
  const Box update{7, 5, 52, 44};
  for (int radius : {2, 3}) {
    SCOPED_TRACE(radius);
    RenderSetup s(host, kW, kH, px::k32, px::k32);
    Numbered(s);
    auto& seurat = Make("seurat");
    // Many layers make the dots dense, so carriers right up to the edges of the narrowed box are
    // likely to be exercised.
    ASSERT_EQ(seurat.SetParams(Lingo("[#intensity: 60, #radius: " + std::to_string(radius) + "]")).error, kOk);
    s.update = Rect(update.left, update.top, update.right, update.bottom);
    ASSERT_EQ(s.Render(seurat), kOk);
    // For radius 2 the carriers are {7, 5, 51, 43}, for radius 3 {8, 6, 50, 42}.
    const Box carriers = Narrowed(update, radius);
    int painted = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint8_t* p = s.destination.At(x, y);
        const bool inUpdate = x >= update.left && x < update.right && y >= update.top && y < update.bottom;
        if (!inUpdate) {
          ASSERT_EQ(p[0] | p[1] | p[2], 0) << "outside the update at " << x << "," << y;
          continue;
        }
        if (p[0] == 0) continue;  // not painted
        ++painted;
        // The painted pixel holds the place of the pixel its colour came from, which is the dot's
        // carrier and not necessarily the pixel itself.
        const int fromX = p[2], fromY = p[1];
        EXPECT_TRUE(fromX >= carriers.left && fromX < carriers.right && fromY >= carriers.top &&
                    fromY < carriers.bottom)
            << "dot from " << fromX << "," << fromY << " at " << x << "," << y;
      }
    // Guards against passing with hardly any dots: the update has 45 x 39 = 1755 pixels, and more
    // than 877 must be painted.
    EXPECT_GT(painted, (update.right - update.left) * (update.bottom - update.top) / 2);
  }
}

TEST_F(SeuratDrawTest, OneLayerOfSinglePixelsDrawsAboutTheMapsShare) {
  constexpr int kW = 200, kH = 150;
  RenderSetup s(host, kW, kH, px::k32, px::k32);
  Numbered(s);
  auto& seurat = Make("seurat");
  ASSERT_EQ(seurat.SetParams(Lingo("[#intensity: 1, #radius: 1]")).error, kOk);
  ASSERT_EQ(s.Render(seurat), kOk);
  int painted = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const std::uint8_t* p = s.destination.At(x, y);
      if (p[0] == 0) continue;
      ++painted;
      EXPECT_EQ(p[2], x);  // each dot in its own pixel's colour
      EXPECT_EQ(p[1], y);
    }
  // Of 30000 pixels, more than 600 and fewer than 1200 must be painted. A range is used because
  // this test computes no layers and so cannot know the exact count.
  EXPECT_GT(painted, kW * kH * 2 / 100);
  EXPECT_LT(painted, kW * kH * 4 / 100);
}

TEST_F(SeuratDrawTest, IntensityZeroDrawsNoDots) {
  constexpr int kW = 30, kH = 20;
  auto& seurat = Make("seurat");
  ASSERT_EQ(seurat.SetParams(Lingo("[#intensity: 0]")).error, kOk);
  RenderSetup s(host, kW, kH, px::k32, px::k32);
  Numbered(s);
  ASSERT_EQ(s.Render(seurat), kOk);
  for (std::uint8_t byte : s.destination.Pixels()) ASSERT_EQ(byte, 0);
  host::Image colourPlane(kW, kH, px::k24);
  host::Image alphaPlane(kW, kH, host::ImageFormat{8, 1, 0});
  // The plane starts at 77 so that zeros afterwards prove the render cleared it, even with no dot
  // to draw.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) alphaPlane.At(x, y)[0] = 77;
  s.update = Rect(0, 0, kW, kH);
  ASSERT_EQ(s.RenderPlanes(seurat, colourPlane, alphaPlane), kOk);
  for (std::uint8_t byte : alphaPlane.Pixels()) ASSERT_EQ(byte, 0);
  for (std::uint8_t byte : colourPlane.Pixels()) ASSERT_EQ(byte, 0);
}

TEST_F(SeuratDrawTest, PlaneRenderLeavesOnlyTheDotsInTheAlphaPlane) {
  struct Case {
    const char* name;
    host::ImageFormat colour;
    int radius;
    Box update;
  };
  constexpr int kW = 45, kH = 35;
  const Case cases[] = {
      {"32-bit colour", px::k32, 3, {0, 0, kW, kH}},
      {"24-bit colour, part", px::k24, 2, {4, 6, 40, 30}},
      {"16-bit colour as 5-bit channels", px::k16, 3, {0, 0, kW, kH}},
      {"16-bit wide colour", px::k16Wide, 1, {3, 3, 44, 34}},
      {"8-bit colour as palette colours", px::k8, 3, {0, 0, kW, kH}},
      {"8-bit wide colour", px::k8Wide, 2, {0, 0, kW, kH}},
  };
  std::mt19937 random(64);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderSetup s(host, kW, kH, px::k32, c.colour);
    px::Scramble(s.colour, random);
    px::ScrambleAlpha(s.alpha, random);
    auto& seurat = Make("seurat");
    ASSERT_EQ(ref::SetOnFreshThread(seurat, Lingo("[#intensity: 10, #radius: " + std::to_string(c.radius) + "]")).error,
              kOk);
    ref::Layers layers = ref::FirstSeed(10);
    for (int frame = 1; frame <= 2; ++frame) {
      // The plane keeps the depth of the sprite's colour but holds three bytes a pixel. The
      // expected plane must have the same format for the byte comparison to mean anything.
      host::Image colourPlane(kW, kH, host::ImageFormat{c.colour.depth, 3, 0});
      host::Image alphaPlane(kW, kH, host::ImageFormat{8, 1, 0});
      px::Scramble(colourPlane, random);
      // Random alpha beforehand shows whether stale values are cleared wherever no dot falls.
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) alphaPlane.At(x, y)[0] = static_cast<std::uint8_t>(random());
      host::Image expectedColour(kW, kH, host::ImageFormat{c.colour.depth, 3, 0});
      // The two planes are treated differently: colour bytes between the dots must survive, so the
      // expectation copies them, while the expected alpha starts at zero and gets 255 only under
      // dots.
      px::CopyPixels(colourPlane, expectedColour);
      host::Image expectedAlpha(kW, kH, host::ImageFormat{8, 1, 0});
      ref::Advance(layers, 1.0f);
      DrawExpectedDots(expectedColour, &expectedAlpha, s, map, layers, c.radius, c.update);

      s.update = Rect(c.update.left, c.update.top, c.update.right, c.update.bottom);
      ASSERT_EQ(s.RenderPlanes(seurat, colourPlane, alphaPlane), kOk);
      ASSERT_EQ(colourPlane.Pixels(), expectedColour.Pixels()) << "frame " << frame;
      ASSERT_EQ(alphaPlane.Pixels(), expectedAlpha.Pixels()) << "frame " << frame;
      for (std::uint8_t a : alphaPlane.Pixels()) ASSERT_TRUE(a == 0 || a == 255);
      EXPECT_TRUE(colourPlane.Untouched());
      EXPECT_TRUE(alphaPlane.Untouched());
    }
  }
}

TEST_F(SeuratDrawTest, TheDotsMoveOnlyWhenPlacedOntoTheStageButAlwaysInPlanes) {
  constexpr int kW = 40, kH = 30;
  std::mt19937 random(12);
  // The sprite is centred on the larger stage: (100 - 40) / 2 = 30 and (80 - 30) / 2 = 25.
  RenderSetup s(host, kW, kH, px::k32, px::k32, 100, 80);
  px::Scramble(s.colour, random);
  px::ScrambleAlpha(s.alpha, random);
  auto& seurat = Make("seurat");
  ASSERT_EQ(ref::SetOnFreshThread(seurat, Lingo("[#intensity: 8]")).error, kOk);
  ref::Layers layers = ref::FirstSeed(8);

  s.update = Rect(0, 0, 20, 20);  // misses the sprite at (30, 25): no move
  ASSERT_EQ(s.Render(seurat), kOk);
  host::Image colourPlane(kW, kH, px::k24);
  host::Image alphaPlane(kW, kH, host::ImageFormat{8, 1, 0});
  s.update = Rect(0, 0, 0, 0);  // nothing to draw into the planes, yet the dots move
  ASSERT_EQ(s.RenderPlanes(seurat, colourPlane, alphaPlane), kOk);
  // The first advance stands for the plane render alone. Two advances for three renders is the
  // point of the test: had the missed stage render moved the dots too, the final comparison would
  // be one step behind.
  ref::Advance(layers, 1.0f);

  s.update = s.destination.View().bounds;
  ASSERT_EQ(s.Render(seurat), kOk);
  ref::Advance(layers, 1.0f);
  host::Image sprite(kW, kH, px::k32);
  // The parameters name no radius, so the default of 3 is expected. The sprite image and the stage
  // both start at zero, so pixels between the dots compare equal as well.
  DrawExpectedDots(sprite, nullptr, s, map, layers, 3, {0, 0, kW, kH});
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int i = 0; i < 3; ++i) ASSERT_EQ(s.destination.At(x + 30, y + 25)[i], sprite.At(x, y)[i]) << x << "," << y;
}

TEST_F(SeuratDrawTest, SpeedZeroAndStopHoldTheDotsStill) {
  constexpr int kW = 50, kH = 40;
  for (const char* how : {"speed 0", "stop"}) {
    SCOPED_TRACE(how);
    auto& seurat = Make("seurat");
    const bool stop = std::string(how) == "stop";
    ASSERT_EQ(seurat.SetParams(Lingo(stop ? "[]" : "[#speed: 0]")).error, kOk);
    if (stop) seurat.Stop();
    std::vector<std::uint8_t> frames[2];
    for (auto& frame : frames) {
      // Each frame gets a new, blank stage. Equal frames therefore mean the same dots were drawn
      // again, not that old ones were left lying.
      RenderSetup s(host, kW, kH, px::k32, px::k32);
      Numbered(s);
      ASSERT_EQ(s.Render(seurat), kOk);
      frame = s.destination.Pixels();
      // Standing still is not being at rest: the effect keeps asking for frames after speed 0 and
      // after Stop.
      EXPECT_EQ(seurat.NeedsFrame(), 1);
      EXPECT_EQ(seurat.IsAtRest(), 0);
    }
    EXPECT_EQ(frames[0], frames[1]);
    // Any update sets them moving again, even one that gives nothing.
    ASSERT_EQ(seurat.SetParams(Lingo(stop ? "[]" : "[#speed: 7]")).error, kOk);
    RenderSetup s(host, kW, kH, px::k32, px::k32);
    Numbered(s);
    ASSERT_EQ(s.Render(seurat), kOk);
    // Again a blank stage with the same numbered sprite, so a difference can come only from the
    // dots having moved.
    EXPECT_NE(s.destination.Pixels(), frames[0]);
  }
}

TEST_F(SeuratDrawTest, HitTestAnswersTheSpritesOwnAlphaUnderThePoint) {
  auto& seurat = Make("seurat");
  RenderSetup s(host, 10, 8, px::k32, px::k32);
  // Values run from 1 to 80, different for each pixel and never 0, so an answer names the exact
  // pixel and 0 can only mean a miss.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) s.alpha.At(x, y)[0] = static_cast<std::uint8_t>(10 * y + x + 1);
  // The sprite centred on (100, 50, 120, 66): its top-left at (105, 54).
  std::int32_t* place = s.record.rects[SpriteRecord::kHitTestSlot - 1];
  place[0] = 100, place[1] = 50, place[2] = 120, place[3] = 66;
  struct Case {
    // The vertical coordinate comes first, as in the HitTest call.
    std::int32_t v, h, coverage;
  };
  // (57, 107) is row 3, column 2 of the sprite, so 33; (61, 114) is its last pixel, 80. The next
  // four points lie one pixel above, below, left and right of it. The last has extreme
  // coordinates, where subtracting the sprite's top from v would overflow 32 bits.
  const Case cases[] = {{57, 107, 10 * 3 + 2 + 1}, {54, 105, 1}, {61, 114, 10 * 7 + 9 + 1},
                        {53, 107, 0},              {62, 107, 0}, {57, 104, 0},
                        {57, 115, 0},              {-2147483647 - 1, 2147483647, 0}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a 0 must have been written by the call.
    std::int32_t coverage = -7;
    EXPECT_EQ(seurat.Ops().HitTest(seurat.Interface(), &s.alpha.View(), c.v, c.h, &coverage, &s.record), kOk);
    EXPECT_EQ(coverage, c.coverage) << c.v << "," << c.h;
  }
  // Without the placing rectangle, or without pixel memory, nothing is hit.
  std::int32_t coverage = -7;
  s.record.rects[SpriteRecord::kHitTestSlot - 1] = nullptr;
  EXPECT_EQ(seurat.Ops().HitTest(seurat.Interface(), &s.alpha.View(), 57, 107, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 0);
  // The rectangle is put back first so that the missing pixel memory is the only reason left for a
  // miss.
  s.record.rects[SpriteRecord::kHitTestSlot - 1] = place;
  s.alpha.DropMemory();
  coverage = -7;
  EXPECT_EQ(seurat.Ops().HitTest(seurat.Interface(), &s.alpha.View(), 57, 107, &coverage, &s.record), kOk);
  EXPECT_EQ(coverage, 0);
}

}  // namespace
}  // namespace tessera::testing
