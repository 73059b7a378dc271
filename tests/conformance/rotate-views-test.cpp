// Rotate's renders over views of every shape the host may hand over: clipped colour
// images, the colour snapshot and its memory, views without pixels, colour views larger
// or smaller than the sprite, views not at the origin, and hostile geometry. Nothing is
// ever read or written outside a view.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compositing/lanes/instruction-set.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"
#include "tests/support/rotate-reference.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace turn = rotate_reference;

std::string StaticProps(int degrees, int interpolation) {
  return "[#animMode: #static, #degrees: " + std::to_string(degrees) +
         ", #interpolation: " + std::to_string(interpolation) + "]";
}

class RotateViewsTest : public ModuleTest {
 protected:
  void Prepare(RenderSetup& s, std::mt19937& random) {
    ref::Scramble(s.colour, random);
    ref::Scramble(s.destination, random);
    ref::ScrambleAlpha(s.alpha, random);
  }
  // The stage as it must come out for the whole sprite (or `visible`) at `degrees`.
  std::vector<std::uint8_t> Expected(RenderSetup& s, int degrees, bool bilinear, turn::Box visible = {}) {
    host::Image expected(s.destination.Width(), s.destination.Height(), s.destination.Format());
    ref::CopyPixels(s.destination, expected);
    const int w = s.destination.Width(), h = s.destination.Height(), angle = degrees * 256 / 360;
    const turn::Box update = turn::NarrowedUpdate(turn::RotateTables(), angle, {0, 0, w, h}, w, h,
                                                  s.alpha.Width(), s.alpha.Height());
    turn::Frame f{w, h, s.alpha.Width(), s.alpha.Height(), angle, false, bilinear, update, visible};
    turn::Draw(expected, s.colour, s.alpha, f, {ref::Family::kPerPixel, 255, 255, 0}, *s.palette.Get());
    return expected.Pixels();
  }
};

// With a clip argument the sprite, centred on the stage, is cut to the colour view's whole
// image: here the colour image is the sprite's own, so only its part from the stage
// position of its top-left onward is visible.
TEST_F(RotateViewsTest, ClippedToTheColourImage) {
  std::mt19937 random(11);
  for (int clip : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "clip " << clip);
    auto& rotate = Make("rotate");
    RenderSetup s(host, 23, 17, ref::k32, ref::k32, 31, 27);
    Prepare(s, random);
    s.clip = clip;
    ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(25, 1))).error, kOk);
    // Centred at (4, 5): the colour image (0, 0, 23, 17) holds the sprite's (0, 0, 19, 12).
    const std::vector<std::uint8_t> expected = Expected(s, 25, true, {0, 0, 19, 12});
    ASSERT_EQ(s.Render(rotate), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected);
    EXPECT_TRUE(s.destination.Untouched());
  }
  {
    SCOPED_TRACE("a colour image as large as the stage");
    auto& rotate = Make("rotate");
    RenderSetup s(host, 23, 17, ref::k32, ref::k32, 31, 27);
    Prepare(s, random);
    s.clip = 1;
    s.colour.View().wholeImage = Rect(0, 0, 31, 27);
    ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(25, 0))).error, kOk);
    const std::vector<std::uint8_t> expected = Expected(s, 25, false);
    ASSERT_EQ(s.Render(rotate), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected);
  }
  {
    SCOPED_TRACE("a colour image beside the stage: nothing visible");
    auto& rotate = Make("rotate");
    RenderSetup s(host, 23, 17, ref::k32, ref::k32, 31, 27);
    Prepare(s, random);
    s.clip = 2;
    s.colour.View().wholeImage = Rect(100, 100, 200, 200);
    const std::vector<std::uint8_t> before = s.destination.Pixels();
    ASSERT_EQ(s.Render(rotate), kOk);
    EXPECT_EQ(s.destination.Pixels(), before);
  }
}

// Clip 2 draws from a private copy: changing the colour view after the copy cannot show in
// the frame, the copy is made once while the bounds stay, remade when they change, and
// returned at destruction (the fixture checks that nothing is left).
TEST_F(RotateViewsTest, TheSnapshotIsReusedWhileTheBoundsStay) {
  std::mt19937 random(12);
  auto& rotate = Make("rotate");
  host::CountingAllocator& memory = host.PlatformAllocator();
  RenderSetup s(host, 20, 16, ref::k24, ref::k24);
  Prepare(s, random);
  s.clip = 2;
  ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(30, 1))).error, kOk);
  const std::vector<std::uint8_t> expected = Expected(s, 30, true);
  const std::int64_t blocks = memory.LiveBlocks();
  ASSERT_EQ(s.Render(rotate), kOk);
  EXPECT_EQ(s.destination.Pixels(), expected);
  EXPECT_EQ(memory.LiveBlocks(), blocks + 2) << "the copy's view and its pixels";
  const std::int64_t allocations = memory.Allocations();
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(s.Render(rotate), kOk);
  EXPECT_EQ(memory.Allocations(), allocations);

  RenderSetup wider(host, 22, 16, ref::k24, ref::k24);
  Prepare(wider, random);
  wider.clip = 2;
  const std::int64_t allocationsBefore = memory.Allocations(), liveBefore = memory.LiveBlocks();
  ASSERT_EQ(wider.Render(rotate), kOk);
  EXPECT_EQ(memory.Allocations(), allocationsBefore + 2) << "a new copy for the new bounds";
  EXPECT_EQ(memory.LiveBlocks(), liveBefore) << "the old copy returned";
}

// Bilinear frames of a sprite past the first-level cache may draw from a packed copy of
// its colour and coverage: the frame is the reference's with the copy, and with its memory
// refused (drawn from the views), in every pixel size; the copy is made once while the size
// stays, remade for a larger sprite with the old one returned, and returned at destruction
// (the fixture checks that nothing is left). Without AVX2 no copy is made.
TEST_F(RotateViewsTest, BilinearFramesOfLargeSpritesAreTheSameWithOrWithoutTheCopy) {
  std::mt19937 random(14);
  host::CountingAllocator& memory = host.PlatformAllocator();
  const host::ImageFormat formats[] = {ref::k32, ref::k24, ref::k16, ref::k8};
  for (const host::ImageFormat& format : formats) {
    for (bool refused : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "depth " << format.depth << (refused ? ", the copy refused" : ""));
      auto& rotate = Make("rotate");
      ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(30, 1))).error, kOk);
      RenderSetup s(host, 90, 70, format, format, 100, 100);
      Prepare(s, random);
      const std::vector<std::uint8_t> expected = Expected(s, 30, true);
      host::Image stage(s.destination.Width(), s.destination.Height(), format);
      ref::CopyPixels(s.destination, stage);
      const std::int64_t blocks = memory.LiveBlocks();
      if (refused) memory.FailAllocation(1);
      ASSERT_EQ(s.Render(rotate), kOk);
      memory.FailAllocation(0);
      EXPECT_EQ(s.destination.Pixels(), expected);
      const bool copied = !refused && BestLaneIsa() == LaneIsa::kAvx2;
      EXPECT_EQ(memory.LiveBlocks(), blocks + (copied ? 1 : 0)) << "the copy's block";
      const std::int64_t allocations = memory.Allocations();
      for (int frame = 0; frame < 3; ++frame) {
        ref::CopyPixels(stage, s.destination);
        ASSERT_EQ(s.Render(rotate), kOk);
        EXPECT_EQ(s.destination.Pixels(), expected) << "frame " << frame + 2;
      }
      if (copied) {
        EXPECT_EQ(memory.Allocations(), allocations) << "later frames allocate nothing";
      }

      RenderSetup larger(host, 100, 70, format, format, 100, 100);
      Prepare(larger, random);
      const std::vector<std::uint8_t> expectedLarger = Expected(larger, 30, true);
      const std::int64_t liveBefore = memory.LiveBlocks();
      ASSERT_EQ(larger.Render(rotate), kOk);
      EXPECT_EQ(larger.destination.Pixels(), expectedLarger) << "a larger sprite";
      if (copied) {
        EXPECT_EQ(memory.LiveBlocks(), liveBefore) << "the old copy returned for the larger one";
      }
    }
  }
}

TEST_F(RotateViewsTest, NoMemoryForTheSnapshotAnswersOutOfMemoryAndDrawsNothing) {
  std::mt19937 random(13);
  for (int failing : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "allocation " << failing << " fails");
    auto& rotate = Make("rotate");
    RenderSetup s(host, 20, 16, ref::k32, ref::k32);
    Prepare(s, random);
    s.clip = 2;
    const std::vector<std::uint8_t> before = s.destination.Pixels();
    const std::int64_t blocks = host.PlatformAllocator().LiveBlocks();
    host.PlatformAllocator().FailAllocation(failing);
    EXPECT_EQ(s.Render(rotate), kErrOutOfMemory);
    host.PlatformAllocator().FailAllocation(0);
    EXPECT_EQ(s.destination.Pixels(), before);
    EXPECT_EQ(host.PlatformAllocator().LiveBlocks(), blocks);
    EXPECT_EQ(s.Render(rotate), kOk) << "the next frame has memory again";
    EXPECT_NE(s.destination.Pixels(), before);
  }
  {
    SCOPED_TRACE("pixel memory beyond 32 bits");
    auto& rotate = Make("rotate");
    RenderSetup s(host, 20, 16, ref::k32, ref::k32);
    Prepare(s, random);
    // A sprite of 40000 x 40000 pixels of 4 bytes; never read, the copy is refused first.
    std::uint8_t pixel[4] = {};
    PixelView huge(0, 0, 40000, 40000), hugeAlpha(0, 0, 40000, 40000);
    huge.SetBase(pixel);
    hugeAlpha.SetBase(pixel);
    const std::int64_t blocks = host.PlatformAllocator().LiveBlocks();
    EXPECT_EQ(rotate.Ops().Render(rotate.Interface(), &s.destination.View(), &huge, &s.update, &hugeAlpha,
                                  nullptr, s.palette.Get(), 255, 1, 2, 0, &s.record),
              kErrOutOfMemory);
    EXPECT_EQ(host.PlatformAllocator().LiveBlocks(), blocks);
  }
}

TEST_F(RotateViewsTest, ViewsWithoutPixelsDrawNothing) {
  std::mt19937 random(14);
  enum Which { kColour, kAlpha, kStage };
  for (int clip : {0, 2})
    for (Which which : {kColour, kAlpha, kStage}) {
      SCOPED_TRACE(::testing::Message() << "view " << which << ", clip " << clip);
      auto& rotate = Make("rotate");
      RenderSetup s(host, 12, 10, ref::k32, ref::k32);
      Prepare(s, random);
      s.clip = clip;
      const std::vector<std::uint8_t> before = s.destination.Pixels();
      (which == kColour ? s.colour : which == kAlpha ? s.alpha : s.destination).DropMemory();
      EXPECT_EQ(s.Render(rotate), kOk);
      if (which != kStage) {
        EXPECT_EQ(s.destination.Pixels(), before);
      }
      host::Image colourPlane(12, 10, ref::k24), alphaPlane(12, 10, ref::k8);
      EXPECT_EQ(s.RenderPlanes(rotate, colourPlane, alphaPlane), kOk);
      if (which == kStage) continue;
      for (std::uint8_t b : alphaPlane.Pixels()) ASSERT_EQ(b, 0);
    }
}

// A larger colour view shows its part under the sprite, centred; a smaller one cannot be
// sampled where the sprite is, and the frame is left alone.
TEST_F(RotateViewsTest, ColourViewsOfAnotherSize) {
  std::mt19937 random(15);
  auto& rotate = Make("rotate");
  RenderSetup s(host, 14, 10, ref::k32, ref::k32, 20, 18);
  Prepare(s, random);
  ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(40, 1))).error, kOk);
  host::Image large(20, 16, ref::k32);
  ref::Scramble(large, random);
  // The part under the sprite, centred: columns 3..16, rows 3..12.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 14; ++x) std::copy_n(large.At(x + 3, y + 3), 4, s.colour.At(x, y));
  const std::vector<std::uint8_t> expected = Expected(s, 40, true);
  ASSERT_EQ(rotate.Ops().Render(rotate.Interface(), &s.destination.View(), &large.View(), &s.update,
                                &s.alpha.View(), nullptr, s.palette.Get(), 255, 1, 0, 0, &s.record),
            kOk);
  EXPECT_EQ(s.destination.Pixels(), expected);

  for (const auto& size : {std::make_pair(13, 10), std::make_pair(14, 9), std::make_pair(3, 30)}) {
    SCOPED_TRACE(::testing::Message() << "colour " << size.first << "x" << size.second);
    RenderSetup t(host, 14, 10, ref::k32, ref::k32, 20, 18);
    Prepare(t, random);
    host::Image small(size.first, size.second, ref::k32);
    ref::Scramble(small, random);
    const std::vector<std::uint8_t> before = t.destination.Pixels();
    for (int clip : {0, 2})
      ASSERT_EQ(rotate.Ops().Render(rotate.Interface(), &t.destination.View(), &small.View(), &t.update,
                                    &t.alpha.View(), nullptr, t.palette.Get(), 255, 1, clip, 0, &t.record),
                kOk);
    EXPECT_EQ(t.destination.Pixels(), before);
    EXPECT_TRUE(small.Untouched());
  }
}

// Views whose bounds do not start at (0, 0) draw as the same views at the origin.
TEST_F(RotateViewsTest, BoundsAwayFromTheOrigin) {
  std::mt19937 random(16);
  auto& rotate = Make("rotate");
  ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(70, 1))).error, kOk);
  RenderSetup s(host, 15, 11, ref::k32, ref::k32, 21, 19);
  Prepare(s, random);
  const std::vector<std::uint8_t> expected = Expected(s, 70, true);
  for (const auto& offset : {std::make_pair(5, 7), std::make_pair(-30, 2)}) {
    SCOPED_TRACE(::testing::Message() << "sprite views at " << offset.first << "," << offset.second);
    host::Image colour(15, 11, ref::k32, offset.first, offset.second), alpha(15, 11, ref::k8, offset.first, offset.second);
    ref::CopyPixels(s.colour, colour);
    ref::CopyPixels(s.alpha, alpha);
    host::Image stage(21, 19, ref::k32);
    ref::CopyPixels(s.destination, stage);
    Rect update = stage.View().bounds;
    ASSERT_EQ(rotate.Ops().Render(rotate.Interface(), &stage.View(), &colour.View(), &update, &alpha.View(), nullptr,
                                  s.palette.Get(), 255, 1, 0, 0, &s.record),
              kOk);
    EXPECT_EQ(stage.Pixels(), expected);
  }
}

// Angles, sizes, steps and update rectangles of every kind: whatever is drawn stays inside
// the views (the guard bytes, and the sanitizers, see every byte), and each frame answers 0.
TEST_F(RotateViewsTest, HostileGeometryStaysInsideTheViews) {
  struct Case {
    int spriteW, spriteH, stageW, stageH, degrees, interpolation, clip;
    Rect update;
  };
  const Case cases[] = {
      {1, 1, 1, 1, 45, 1, 0, Rect(0, 0, 1, 1)},          {1, 9, 5, 5, 90, 1, 0, Rect(0, 0, 5, 5)},
      {9, 1, 5, 5, 33, 0, 2, Rect(0, 0, 5, 5)},          {0, 0, 8, 8, 10, 1, 0, Rect(0, 0, 8, 8)},
      {12, 12, 0, 0, 10, 1, 0, Rect(0, 0, 0, 0)},        {40, 30, 6, 4, 200, 1, 2, Rect(0, 0, 6, 4)},
      {6, 4, 60, 50, 123, 0, 1, Rect(-100, -100, 100, 100)},
      {16, 16, 16, 16, 2147483647, 1, 0, Rect(0, 0, 16, 16)},
      {16, 16, 16, 16, -2147483647, 0, 0, Rect(3, 3, 3, 9)},
      {30, 20, 40, 40, 359, 1, 0, Rect(40, 40, 90, 90)},
  };
  std::mt19937 random(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.spriteW << "x" << c.spriteH << " on " << c.stageW << "x" << c.stageH
                                      << ", " << c.degrees << " degrees");
    auto& rotate = Make("rotate");
    ASSERT_EQ(rotate.SetParams(Lingo(StaticProps(c.degrees, c.interpolation))).error, kOk);
    for (const host::ImageFormat& format : {ref::k32, ref::k16, ref::k8}) {
      RenderSetup s(host, c.spriteW, c.spriteH, format, format, c.stageW, c.stageH);
      Prepare(s, random);
      s.clip = c.clip;
      s.update = c.update;
      EXPECT_EQ(s.Render(rotate), kOk);
      EXPECT_TRUE(s.destination.Untouched());
      host::Image colourPlane(c.stageW, c.stageH, ref::k24), alphaPlane(c.stageW, c.stageH, ref::k8);
      s.update = c.update;
      EXPECT_EQ(s.RenderPlanes(rotate, colourPlane, alphaPlane), kOk);
      EXPECT_TRUE(colourPlane.Untouched());
      EXPECT_TRUE(alphaPlane.Untouched());
    }
  }
}

}  // namespace
}  // namespace tessera::testing
