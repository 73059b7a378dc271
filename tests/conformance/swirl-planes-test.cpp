// Swirl's plane render against the reference (coverage into the alpha plane, 0 where the
// sample misses, colours where it is covered), and the colour snapshot of clip argument 2:
// drawn like the colour view, kept while its bounds stay, out of memory reported.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/conformance/swirl-magnify-slots.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/swirl-reference.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace sw = swirl_reference;

using SwirlPlanesTest = ModuleTest;

// Differs from 0, so a pixel the render never reached can be told from one it gave zero coverage.
constexpr std::uint8_t kUnwritten = 0x77;

void Fill(host::Image& image, std::uint8_t value) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      for (int i = 0; i < image.Format().bytesPerPixel; ++i) image.At(x, y)[i] = value;
}

// Both planes start from the same fill as their expected copies and are compared byte for byte, so
// a write outside the drawn area fails just as a wrong sample does.
TEST_F(SwirlPlanesTest, PlanesMatchTheReference) {
  struct Case {
    const char* name;
    host::ImageFormat colour, plane;
    bool draws;
  };
  // In the rows with draws false the expected planes keep their fill: the render must still answer
  // kOk but write neither colour nor coverage.
  const Case cases[] = {
      {"32 colour", ref::k32, {32, 3, 0}, true},
      {"24 colour into a 4-byte plane", ref::k24, {24, 4, 0}, true},
      {"wide 16-bit colour", ref::k16Wide, {32, 3, 0}, true},
      {"index colour, plane of depth 8", ref::k8, {8, 3, 0}, true},
      {"5-5-5 colour, plane of depth 16", ref::k16, {16, 3, 0}, true},
      {"index colour, plane of depth 32: nothing", ref::k8, {32, 3, 0}, false},
      {"5-5-5 colour, plane of depth 8: nothing", ref::k16, {8, 3, 0}, false},
      {"a 2-byte plane: nothing", ref::k16, {16, 2, 0}, false},
  };
  struct Twist {
    int degrees, interpolation, transparent;
    sw::Box update;
  };
  // The last update box starts and ends inside the sprite and spans the stage centre (12, 9), so
  // all four quadrants are drawn in part and the twist has to start partway along rows and
  // columns.
  const Twist twists[] = {{0, 0, 0, {0, 0, 25, 19}}, {120, 0, 0, {0, 0, 25, 19}}, {-300, 1, 20, {0, 0, 25, 19}},
                          {45, 1, 0, {4, 6, 20, 13}}};
  std::mt19937 random(41);
  for (const Case& c : cases) {
    for (const Twist& t : twists) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << t.degrees << " degrees, interpolation "
                                        << t.interpolation);
      auto& swirl = Make("swirl");
      // A 21x15 sprite on a 25x19 stage covers columns 2 to 22 and rows 2 to 16, which leaves a
      // margin that must stay unwritten even with a full update.
      RenderSetup s(host, 21, 15, ref::k32, c.colour, 25, 19);
      ref::Scramble(s.colour, random);
      ref::ScrambleAlpha(s.alpha, random);
      s.record.transparentThreshold = t.transparent;
      s.update = Rect(t.update.l, t.update.t, t.update.r, t.update.b);
      host::Image colourPlane(25, 19, c.plane), alphaPlane(25, 19, {8, 1, 0});
      Fill(colourPlane, kUnwritten);
      Fill(alphaPlane, kUnwritten);
      host::Image expectedColour(25, 19, c.plane), expectedAlpha(25, 19, {8, 1, 0});
      ref::CopyPixels(colourPlane, expectedColour);
      ref::CopyPixels(alphaPlane, expectedAlpha);
      ASSERT_EQ(swirl.SetParams(Lingo("[#degrees: " + std::to_string(t.degrees) +
                                      ", #interpolation: " + std::to_string(t.interpolation) + "]"))
                    .error,
                kOk);
      // A full turn is 256 steps, and the division truncates toward zero: -300 degrees is -76800 /
      // 360 = -213 steps.
      const sw::Scene scene{25, 19, 21, 15, t.degrees * 256 / 360, t.interpolation == 1, t.update};
      if (c.draws)
        sw::DrawPlanes(expectedColour, expectedAlpha, s.colour, s.alpha, scene, t.transparent, *s.palette.Get());
      ASSERT_EQ(s.RenderPlanes(swirl, colourPlane, alphaPlane), kOk);
      EXPECT_EQ(colourPlane.Pixels(), expectedColour.Pixels());
      EXPECT_EQ(alphaPlane.Pixels(), expectedAlpha.Pixels());
      EXPECT_TRUE(colourPlane.Untouched());
      EXPECT_TRUE(alphaPlane.Untouched());
      // Shows that the matching planes were really drawn on, not both left at their fill.
      if (c.draws) {
        EXPECT_NE(alphaPlane.Pixels(), std::vector<std::uint8_t>(25 * 19, kUnwritten));
      }
    }
  }
}

TEST_F(SwirlPlanesTest, ASampleOutsideTheSpriteWritesZeroCoverage) {
  // A wide, low box: a quarter turn about the centre swings the samples of the middle of
  // the row above and below the box.
  auto& swirl = Make("swirl");
  RenderSetup s(host, 30, 6, ref::k32, ref::k32);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 30; ++x) s.alpha.At(x, y)[0] = 255;
  host::Image colourPlane(30, 6, {32, 3, 0}), alphaPlane(30, 6, {8, 1, 0});
  Fill(alphaPlane, kUnwritten);
  // 180 degrees is 128 steps at the centre, falling to a quarter turn about halfway along the
  // middle row. Without interpolation no coverages are mixed, so a fully covered sprite can only
  // give 0 or 255.
  ASSERT_EQ(swirl.SetParams(Lingo("[#degrees: 180, #interpolation: 0]")).error, kOk);
  ASSERT_EQ(s.RenderPlanes(swirl, colourPlane, alphaPlane), kOk);
  int zeros = 0, covered = 0;
  // The fill value is neither 0 nor 255, so this also proves that every pixel of the plane was
  // written.
  for (std::uint8_t a : alphaPlane.Pixels()) {
    EXPECT_TRUE(a == 0 || a == 255) << int(a);
    zeros += a == 0;
    covered += a == 255;
  }
  // In the middle row, 8 columns left of the centre, the twist is 59 steps. The sample lands 7
  // rows off the centre, while the box reaches only 3, so it misses.
  EXPECT_GT(zeros, 10);
  EXPECT_GT(covered, 60);
}

TEST_F(SwirlPlanesTest, ClipTwoDrawsFromASnapshotKeptWhileTheBoundsStay) {
  std::mt19937 random(43);
  auto& swirl = Make("swirl");
  ASSERT_EQ(swirl.SetParams(Lingo("[#degrees: 70, #interpolation: 1]")).error, kOk);
  host::CountingAllocator& memory = host.PlatformAllocator();
  for (int frame = 0; frame < 3; ++frame) {
    const int side = frame < 2 ? 16 : 18;  // the third frame's colour view has new bounds
    // Every frame has fresh random colours. Frame 1 must therefore refill the kept snapshot, since
    // reusing its old pixels would not match the reference.
    RenderSetup s(host, side, side, ref::k32, ref::k32);
    ScrambleScene(s, random);
    s.clip = 2;
    host::Image expected(side, side, ref::k32);
    ref::CopyPixels(s.destination, expected);
    sw::Draw(expected, s.colour, s.alpha, {side, side, side, side, 70 * 256 / 360, true, {0, 0, side, side}}, 255, 255, 0,
             *s.palette.Get());
    // Counted after the scene and the reference are built, so only what the render itself
    // allocates shows up.
    const std::int64_t before = memory.Allocations();
    const std::int64_t live = memory.LiveBlocks();
    ASSERT_EQ(s.Render(swirl), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels()) << "frame " << frame;
    EXPECT_EQ(memory.Allocations() - before, frame == 1 ? 0 : 2) << "a view and its pixels, frame " << frame;
    // Frame 0 leaves its two blocks alive for later frames. Frame 2 allocates two more but must
    // free the old pair, so the net change is 0.
    EXPECT_EQ(memory.LiveBlocks() - live, frame == 0 ? 2 : 0) << "frame " << frame;
  }
}

TEST_F(SwirlPlanesTest, ASnapshotWithoutMemoryIsReportedAndDrawsNothing) {
  std::mt19937 random(44);
  auto& swirl = Make("swirl");
  ASSERT_EQ(swirl.SetParams(Lingo("[#degrees: 70]")).error, kOk);
  RenderSetup s(host, 16, 16, ref::k32, ref::k32);
  ScrambleScene(s, random);
  s.clip = 2;
  const std::vector<std::uint8_t> before = s.destination.Pixels();
  // Fails the view first, then its pixels. The second pass only reports an error if the render
  // tries both allocations again, so a failed first attempt must not pass for a finished snapshot.
  for (int nth = 1; nth <= 2; ++nth) {
    host.PlatformAllocator().FailAllocation(nth);
    EXPECT_EQ(s.Render(swirl), kErrOutOfMemory) << "allocation " << nth << " fails";
    EXPECT_EQ(s.destination.Pixels(), before);
  }
  // Ends the forced failures, so the results below come from the colour views themselves.
  host.PlatformAllocator().FailAllocation(0);

  // A colour view without pixel memory is not a failure: nothing is drawn, the answer is 0.
  RenderSetup empty(host, 16, 16, ref::k32, ref::k32);
  ScrambleScene(empty, random);
  empty.clip = 2;
  empty.colour.DropMemory();
  const std::vector<std::uint8_t> stage = empty.destination.Pixels();
  EXPECT_EQ(empty.Render(swirl), kOk);
  EXPECT_EQ(empty.destination.Pixels(), stage);

  // A colour view whose pixels would need 2^31 bytes: the count does not fit 32 bits.
  PixelView huge(0, 0, 16384, 32768);
  huge.SetDepth(32);
  // A base that is not null keeps this apart from the view without memory above. It points at only
  // 16x16 pixels, so the size has to be refused before anything is read through it.
  huge.SetBase(s.colour.View().base);
  // Called directly because the setup's own Render would pass its own colour view. The 2 after the
  // 1 is the clip argument that asks for the snapshot.
  EXPECT_EQ(swirl.Ops().Render(swirl.Interface(), &s.destination.View(), &huge, &s.update, &s.alpha.View(), nullptr,
                               s.palette.Get(), 255, 1, 2, 0, &s.record),
            kErrOutOfMemory);
  EXPECT_EQ(s.destination.Pixels(), before);
}

}  // namespace
}  // namespace tessera::testing
