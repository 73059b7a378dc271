/*
 * Checks PixelView's layout arithmetic against numbers worked out by hand. Strides and sizes
 * follow from bounds and depth alone, so those tests attach no memory. Pixel addresses also need a
 * base, which a sub-view takes from its parent; without one the answer is null with kErrNoPixels.
 */
#include <gtest/gtest.h>

#include "interface/pixel-view.h"

namespace tessera {
namespace {

struct DepthCase {
  std::int32_t bits, bytesPerPixel, rowPad, rowBytes;
};

TEST(PixelViewTest, SetDepthPadsRowsToFourBytes) {
  const DepthCase cases[] = {{8, 1, 3, 8}, {16, 2, 2, 12}, {24, 3, 1, 16}, {32, 4, 0, 20}};
  for (const DepthCase& c : cases) {
    PixelView view(0, 0, 5, 3);
    view.SetDepth(c.bits);
    EXPECT_EQ(view.bytesPerPixel, c.bytesPerPixel) << c.bits;
    EXPECT_EQ(view.rowPad, c.rowPad) << c.bits;
    EXPECT_EQ(view.rowBytes, c.rowBytes) << c.bits;
    EXPECT_EQ(view.negRowBytes, -c.rowBytes) << c.bits;
    EXPECT_EQ(view.backStep, -c.rowBytes - 5 * c.bytesPerPixel) << c.bits;
    EXPECT_EQ(view.depth, c.bits);
  }
}

TEST(PixelViewTest, SubViewAddressesItsRectangleFromTheBottomRow) {
  std::uint8_t memory[400] = {};
  PixelView parent(0, 0, 10, 10);
  parent.SetBase(memory);
  ASSERT_EQ(parent.rowBytes, 40);
  PixelView part(parent, Rect(2, 1, 4, 3));
  std::int32_t error = 1;
  // Rows lie bottom first in memory, so a bottom edge at 3 of 10 skips 7 rows of 40 bytes; 280
  // plus 2 pixels of 4 bytes is 288.
  EXPECT_EQ(part.Base(&error), memory + 40 * (10 - 3) + 4 * 2);
  EXPECT_EQ(error, kOk);
  EXPECT_EQ(part.TopRow(&error), memory + 288 + 40);
  EXPECT_EQ(part.rowPad, 40 - 8);
  EXPECT_EQ(part.backStep, -40 - 8);
  EXPECT_TRUE(part.wholeImage.Equals(parent.bounds));
}

TEST(PixelViewTest, ViewsWithoutMemoryAnswerNoPixels) {
  PixelView empty(0, 0, 4, 4);
  std::int32_t error = kOk;
  EXPECT_EQ(empty.TopRow(&error), nullptr);
  EXPECT_EQ(error, kErrNoPixels);
  PixelView part(empty, Rect(1, 1, 2, 2));
  error = kOk;
  EXPECT_EQ(part.Base(&error), nullptr);
  EXPECT_EQ(error, kErrNoPixels);
  EXPECT_EQ(empty.Reserved(), 0);
}

TEST(PixelViewTest, ByteCountRefusesSizesBeyondThirtyTwoBits) {
  PixelView small(0, 0, 100, 100);
  EXPECT_EQ(small.ByteCount(), 40000);
  // 40000 * 40000 * 4 is 6.4 billion bytes, beyond 2^32, so the answer is -1 instead of a wrapped
  // size.
  PixelView huge(0, 0, 40000, 40000);
  EXPECT_EQ(huge.ByteCount(), -1);
}

}  // namespace
}  // namespace tessera
