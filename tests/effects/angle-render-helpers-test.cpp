// The render helpers of the geometric effects: the visible part of the sprite, the colour
// snapshot and its memory, the centre pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "effects/geometric/visible-area.h"
#include "tests/effects/plasma-test-support.h"

namespace tessera {
namespace {

using TestAllocator = testing::PlasmaTestAllocator;  // counts live blocks, can refuse the nth request

// A view over owned memory, with every byte numbered so copies can be told apart.
struct OwnedView {
  OwnedView(std::int32_t w, std::int32_t h, std::int32_t bits, std::int32_t left = 0, std::int32_t top = 0)
      : view(left, top, left + w, top + h) {
    view.SetDepth(bits);
    memory.resize(static_cast<std::size_t>(view.rowBytes) * h);
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + 3);
    view.SetBase(memory.data());
  }
  // Byte b of the pixel at (x, y), counted from the view's top-left.
  std::uint8_t At(std::int32_t x, std::int32_t y, std::int32_t b) const {
    const std::int32_t rowFromBottom = view.bounds.height - 1 - y;
    return memory[static_cast<std::size_t>(rowFromBottom) * view.rowBytes + x * view.bytesPerPixel + b];
  }
  PixelView view;
  std::vector<std::uint8_t> memory;
};

TEST(VisibleSpriteArea, ClipZeroKeepsTheSpriteRectangle) {
  PixelView colour(0, 0, 40, 30), destination(0, 0, 100, 100);
  Rect sprite(0, 0, 40, 30);
  EXPECT_EQ(VisibleSpriteArea(colour, destination, sprite, 0), 1200);
  EXPECT_TRUE(sprite.Equals(Rect(0, 0, 40, 30)));
}

TEST(VisibleSpriteArea, ClippedToTheColourImageInSpriteCoordinates) {
  // The sprite, centred on a 100 x 100 stage, spans 30..70 by 35..65; the colour image
  // covers only the stage's left half (0..50), so the sprite's left 20 columns remain.
  PixelView colour(0, 0, 40, 30), destination(0, 0, 100, 100);
  colour.wholeImage = Rect(0, 0, 50, 100);
  Rect sprite(0, 0, 40, 30);
  EXPECT_EQ(VisibleSpriteArea(colour, destination, sprite, 1), 20 * 30);
  EXPECT_TRUE(sprite.Equals(Rect(0, 0, 20, 30)));
  // Outside the image altogether: nothing.
  colour.wholeImage = Rect(200, 200, 300, 300);
  Rect missed(0, 0, 40, 30);
  EXPECT_EQ(VisibleSpriteArea(colour, destination, missed, 2), 0);
}

TEST(SnapshotColourView, CopiesTheVisiblePartAndReusesItsMemory) {
  TestAllocator allocator;
  OwnedView colour(7, 5, 24);
  PixelView* snapshot = nullptr;
  const Rect visible(1, 1, 6, 4);
  ASSERT_EQ(SnapshotColourView(snapshot, colour.view, visible, &allocator.iface), kOk);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_TRUE(snapshot->bounds.Equals(colour.view.bounds));
  EXPECT_EQ(snapshot->bytesPerPixel, 3);
  EXPECT_EQ(snapshot->depth, 24);
  EXPECT_EQ(allocator.live.size(), 2u);  // the view and its pixels

  PixelView whole(*snapshot, snapshot->bounds);
  ErrorCode error = kOk;
  const std::uint8_t* top = whole.TopRow(&error);
  ASSERT_EQ(error, kOk);
  for (std::int32_t y = 1; y < 4; ++y)
    for (std::int32_t x = 1; x < 6; ++x)
      for (std::int32_t b = 0; b < 3; ++b)
        EXPECT_EQ(top[y * whole.negRowBytes + x * 3 + b], colour.At(x, y, b)) << x << "," << y;

  // Same bounds: the same block is used again.
  const PixelView* first = snapshot;
  const int calls = allocator.calls;
  ASSERT_EQ(SnapshotColourView(snapshot, colour.view, visible, &allocator.iface), kOk);
  EXPECT_EQ(snapshot, first);
  EXPECT_EQ(allocator.calls, calls);

  // Other bounds: the old one goes back, a new one comes.
  OwnedView bigger(9, 5, 24);
  ASSERT_EQ(SnapshotColourView(snapshot, bigger.view, visible, &allocator.iface), kOk);
  EXPECT_TRUE(snapshot->bounds.Equals(bigger.view.bounds));
  EXPECT_EQ(allocator.live.size(), 2u);

  // Same bounds but another pixel size: the rows would not fit, so it is made again.
  OwnedView narrow(9, 5, 8);
  ASSERT_EQ(SnapshotColourView(snapshot, narrow.view, visible, &allocator.iface), kOk);
  EXPECT_EQ(snapshot->bytesPerPixel, 1);
  EXPECT_EQ(allocator.live.size(), 2u);

  ReleaseSnapshot(snapshot, &allocator.iface);
  EXPECT_EQ(snapshot, nullptr);
  EXPECT_TRUE(allocator.live.empty());
}

TEST(SnapshotColourView, FailuresLeaveNothingBehind) {
  OwnedView colour(6, 4, 32);
  const Rect visible(0, 0, 6, 4);
  for (int failAt : {1, 2}) {  // the view, then its pixels
    TestAllocator allocator;
    allocator.failAt = failAt;
    PixelView* snapshot = nullptr;
    EXPECT_EQ(SnapshotColourView(snapshot, colour.view, visible, &allocator.iface), kErrOutOfMemory);
    EXPECT_EQ(snapshot, nullptr);
    EXPECT_TRUE(allocator.live.empty());
  }
  // Pixel memory beyond 32 bits is refused before anything is asked for it.
  TestAllocator allocator;
  PixelView huge(0, 0, 70000, 70000);
  PixelView* snapshot = nullptr;
  EXPECT_EQ(SnapshotColourView(snapshot, huge, visible, &allocator.iface), kErrOutOfMemory);
  EXPECT_EQ(snapshot, nullptr);
  EXPECT_TRUE(allocator.live.empty());
  EXPECT_EQ(allocator.calls, 1);  // the view only
}

TEST(SnapshotColourView, ColourWithoutMemoryEndsTheCopy) {
  TestAllocator allocator;
  PixelView colour(0, 0, 6, 4);
  PixelView* snapshot = nullptr;
  EXPECT_EQ(SnapshotColourView(snapshot, colour, Rect(0, 0, 6, 4), &allocator.iface), kErrNoPixels);
  ReleaseSnapshot(snapshot, &allocator.iface);
  EXPECT_TRUE(allocator.live.empty());
}

TEST(SnapshotColourView, VisiblePartOutsideTheColourViewIsCut) {
  TestAllocator allocator;
  OwnedView colour(6, 4, 8, 10, 10);  // bounds (10, 10, 16, 14)
  PixelView* snapshot = nullptr;
  // Sprite coordinates from (0, 0) overlap these bounds nowhere: nothing is copied.
  EXPECT_EQ(SnapshotColourView(snapshot, colour.view, Rect(0, 0, 6, 4), &allocator.iface), kOk);
  EXPECT_EQ(SnapshotColourView(snapshot, colour.view, Rect(8, 8, 12, 12), &allocator.iface), kOk);
  ReleaseSnapshot(snapshot, &allocator.iface);
  EXPECT_TRUE(allocator.live.empty());
}

TEST(CentrePixel, ColumnAndRowHalvedFromTheTopLeft) {
  OwnedView view(5, 4, 16);
  ErrorCode error = kOk;
  std::uint8_t* top = view.view.TopRow(&error);
  std::uint8_t* centre = CentrePixel(view.view, view.view.bounds, &error);
  ASSERT_EQ(error, kOk);
  EXPECT_EQ(centre, top + 2 * view.view.negRowBytes + 2 * 2);  // column 5 >> 1, row 4 >> 1
  PixelView empty(0, 0, 5, 4);
  EXPECT_EQ(CentrePixel(empty, empty.bounds, &error), nullptr);
  EXPECT_EQ(error, kErrNoPixels);
}

}  // namespace
}  // namespace tessera
