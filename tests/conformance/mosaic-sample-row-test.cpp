// Mosaic's sample row: taken from the instance's allocator, grown and never shrunk, a
// failed allocation costing one frame; and samples that never leave the colour view.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/module-fixture.h"
#include "tests/support/mosaic-reference.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = mosaic_reference;

// Watches Mosaic's allocations around single renders and reads back from the stage which colour
// pixel each block took. Opaque and NamePixels prepare the input so that a stage pixel holds the
// coordinates of its sample, which are then compared with the reference grid. RenderWith puts a
// colour view of another size in place of the setup's own. SetParams runs before an allocation is
// counted or made to fail, so that the render's own request is the one observed.
const host::ImageFormat k32{32, 4, 0};

using MosaicSampleRowTest = ModuleTest;

// With full alpha the stage takes the sample as it is; a blend would mix the coordinates stored in
// it.
void Opaque(host::Image& alpha) {
  for (int y = 0; y < alpha.Height(); ++y)
    for (int x = 0; x < alpha.Width(); ++x) alpha.At(x, y)[0] = 255;
}

// The colour names each pixel: blue its column, green its row.
void NamePixels(host::Image& colour) {
  for (int y = 0; y < colour.Height(); ++y)
    for (int x = 0; x < colour.Width(); ++x) {
      colour.At(x, y)[0] = static_cast<std::uint8_t>(x);
      colour.At(x, y)[1] = static_cast<std::uint8_t>(y);
      // The constant red marks a drawn pixel: a sample from (0, 0) would otherwise look like the
      // zeros of an undrawn stage.
      colour.At(x, y)[2] = 1;
    }
}

// The update is set to the whole stage before each call, so repeated renders all cover the same
// area.
ErrorCode RenderWith(host::EffectInstance& e, RenderSetup& s, host::Image& colour) {
  s.update = s.destination.View().bounds;
  return e.Ops().Render(e.Interface(), &s.destination.View(), &colour.View(), &s.update, &s.alpha.View(), nullptr,
                        s.palette.Get(), 255, 1, 0, 0, &s.record);
}

TEST_F(MosaicSampleRowTest, AFailedAllocationSkipsOneFrame) {
  auto& mosaic = Make("mosaic");
  RenderSetup s(host, 8, 4, k32, k32);
  Opaque(s.alpha);
  NamePixels(s.colour);
  ASSERT_EQ(mosaic.SetParams(Lingo("[#xResolution: 2, #yResolution: 2]")).error, kOk);
  // Coming after SetParams, the failure meets the sample row, which is not requested until a frame
  // is rendered.
  host.PlatformAllocator().FailAllocation(1);
  ASSERT_EQ(s.Render(mosaic), kOk);
  for (std::uint8_t b : s.destination.Pixels()) EXPECT_EQ(b, 0) << "nothing is drawn without a sample row";
  s.update = s.destination.View().bounds;
  ASSERT_EQ(s.Render(mosaic), kOk);
  // The grid has a corner at (4, 2), so column 3 lies in the block that starts at 4 - 2 = 2 and
  // shows blue 2.
  EXPECT_EQ(s.destination.At(3, 1)[0], 2) << "the next frame tries again (block 2-3)";
  EXPECT_EQ(s.destination.At(3, 1)[2], 1);
}

TEST_F(MosaicSampleRowTest, TheRowGrowsWithTheWidestFrameAndNeverShrinks) {
  auto& mosaic = Make("mosaic");
  auto& allocator = host.PlatformAllocator();
  RenderSetup narrow(host, 6, 3, k32, k32);
  RenderSetup wide(host, 40, 3, k32, k32);
  Opaque(narrow.alpha);
  Opaque(wide.alpha);
  // One-pixel blocks need the most entries, one for each column: 6 in the narrow sprite and 40 in
  // the wide one.
  ASSERT_EQ(mosaic.SetParams(Lingo("[#xResolution: 1]")).error, kOk);  // builds the table first

  std::int64_t before = allocator.Allocations();
  ASSERT_EQ(narrow.Render(mosaic), kOk);
  EXPECT_EQ(allocator.Allocations(), before + 1);
  // The count is taken with one row already held, so an equal count after the row has grown means
  // the old one was freed.
  const std::int64_t live = allocator.LiveBlocks();

  before = allocator.Allocations();
  ASSERT_EQ(wide.Render(mosaic), kOk);
  EXPECT_EQ(allocator.Allocations(), before + 1) << "a wider frame needs more entries";
  EXPECT_EQ(allocator.LiveBlocks(), live) << "the old row is returned";

  before = allocator.Allocations();
  narrow.update = narrow.destination.View().bounds;
  ASSERT_EQ(narrow.Render(mosaic), kOk);
  // Blocks of 3 touch just 14 blocks across 40 columns, which fits in the row of 40 entries.
  ASSERT_EQ(mosaic.SetParams(Lingo("[#xResolution: 3]")).error, kOk);
  wide.update = wide.destination.View().bounds;
  ASSERT_EQ(wide.Render(mosaic), kOk);
  mosaic.Reset();
  EXPECT_EQ(allocator.Allocations(), before) << "narrower frames, fewer blocks and Reset keep the row";
  EXPECT_EQ(allocator.LiveBlocks(), live);
}

TEST_F(MosaicSampleRowTest, AColourViewLargerThanTheSpriteIsSampledBeyondItsVisiblePart) {
  // A 15 x 11 colour view centred on a 9 x 7 sprite: the sprite shows its columns 3-11 and
  // rows 2-8, but the blocks sample the whole view.
  auto& mosaic = Make("mosaic");
  RenderSetup s(host, 9, 7, k32, k32);
  Opaque(s.alpha);
  host::Image colour(15, 11, k32);
  NamePixels(colour);
  ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #infinite, #numFrames: 100, #changeColorFlag: 1, #startXRes: 4, "
                                   "#xResolution: 4, #startYRes: 5, #yResolution: 5]"))
                .error,
            kOk);
  for (int frame = 1; frame <= 7; ++frame) {
    ASSERT_EQ(RenderWith(mosaic, s, colour), kOk);
    // After that many renders the sample has moved the same number of cells: frame 5 gives offset
    // 1 across and 1 down. Seven frames stay below the 20 cells, so the counter does not wrap.
    const ref::Grid grid{15, 11, 4, 5, frame % 4, frame / 4};
    // In frame 1 the blocks start at columns 3, 7 and 11 and sample 4, 8 and 12, so the last stage
    // column shows column 12, which the sprite itself does not reach.
    const std::vector<int> columns = ref::SampledColumns(grid, 3, 9);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(s.destination.At(x, y)[0], columns[static_cast<std::size_t>(x)]) << x << "," << y;
        // Stage row y lies on colour row y + 2; the column list needs no such shift because it
        // already starts at column 3.
        EXPECT_EQ(s.destination.At(x, y)[1], ref::SampledRow(grid, y + 2)) << x << "," << y;
      }
  }
  EXPECT_TRUE(colour.Untouched());
}

TEST_F(MosaicSampleRowTest, SamplesNeverLeaveTheColourView) {
  // Guard bytes and row padding hold 0xa5; the colour view's pixels never do.
  constexpr std::uint8_t kPixel = 0x11;
  const host::ImageFormat padded{32, 4, 8};
  struct Case {
    const char* props;
    int colourW, colourH;
  };
  // The largest 32-bit block size would overflow if a position were added to it in 32 bits. The
  // small views are narrower than the 9-pixel sprite, so samples have to be held inside them.
  const Case cases[] = {
      {"[#xResolution: 2147483647, #yResolution: 2147483647]", 3, 2},
      {"[#xResolution: 1000, #yResolution: 3]", 1, 1},
      {"[#xResolution: 3, #yResolution: 1000]", 20, 15},
      {"[#xResolution: 1, #yResolution: 1]", 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.props);
    auto& mosaic = Make("mosaic");
    // Offsets left over from a large wandering block, kept when the size shrinks at rest.
    ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #infinite, #numFrames: 100, #changeColorFlag: 1, "
                                     "#startXRes: 50, #xResolution: 50, #startYRes: 50, #yResolution: 50]"))
                  .error,
              kOk);
    RenderSetup s(host, 9, 7, k32, k32);
    Opaque(s.alpha);
    host::Image colour(c.colourW, c.colourH, padded);
    for (int y = 0; y < c.colourH; ++y)
      for (int x = 0; x < c.colourW; ++x)
        for (int i = 0; i < 4; ++i) colour.At(x, y)[i] = kPixel;
    // Sixty renders of a 50 x 50 block leave offsets 10 and 1, and column 10 is outside the views
    // that are 3, 1 and 2 wide.
    for (int i = 0; i < 60; ++i) ASSERT_EQ(RenderWith(mosaic, s, colour), kOk);
    ASSERT_EQ(mosaic.SetParams(Lingo(c.props)).error, kOk);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(RenderWith(mosaic, s, colour), kOk);
    // A stray read changes nothing by itself, so it is found by the guard value it would carry
    // onto the stage.
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x)
        for (int i = 0; i < 3; ++i) EXPECT_NE(s.destination.At(x, y)[i], host::Image::kGuardValue) << x << "," << y;
    // These checks cover stray writes, which the loop above cannot see.
    EXPECT_TRUE(colour.Untouched());
    EXPECT_TRUE(s.destination.Untouched());
  }
}

}  // namespace
}  // namespace tessera::testing
