// Mosaic's kernels as the module builds them (the span walkers over the sample row) against
// the plain compositing rules on an image of each pixel's sample, over seeded random
// sprites, every format key and family, grids and sample offsets of any size, parts away
// from the colour view's origin, blend levels and thresholds at and beyond their ends and
// hostile run lists, with every instruction set the processor has.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "effects/pattern/format-key.h"
#include "effects/pattern/mosaic-kernels.h"
#include "tests/differential/pattern-parts.h"
#include "tests/differential/random-draws.h"
#include "tests/differential/recolour-reference.h"
#include "tests/support/format-tables.h"
#include "tests/support/mosaic-reference.h"

namespace tessera::testing::differential {
namespace {

namespace grid_ref = mosaic_reference;

// One drawing of a part of a colour view. The grid is laid over the whole view, so where the part
// lies decides which block each of its pixels belongs to.
struct MosaicDraw {
  px::FormatCase format;
  int colourW, colourH;  // the whole colour view
  Window part;           // of the colour view
  int blockW, blockH, offsetX, offsetY;
  int level, opaque, transparent;
  bool hostileRuns;

  std::string Describe() const {
    std::ostringstream out;
    out << format.name << " colour " << colourW << "x" << colourH << " part " << part.left << "," << part.top << " "
        << part.width << "x" << part.height << " blocks " << blockW << "x" << blockH << " offsets " << offsetX << ","
        << offsetY << " level " << level << " opaque " << opaque << " transparent " << transparent
        << (hostileRuns ? " hostile runs" : "");
    return out.str();
  }
};

MosaicDraw RandomMosaicDraw(std::mt19937& random) {
  MosaicDraw d{};
  d.format = px::MosaicFormatCases()[random() % px::MosaicFormatCases().size()];
  d.colourW = RandomWidth(random);
  d.colourH = 1 + static_cast<int>(random() % 12);
  const int width = 1 + static_cast<int>(random() % d.colourW), height = 1 + static_cast<int>(random() % d.colourH);
  d.part = {static_cast<std::int32_t>(random() % (d.colourW - width + 1)),
            static_cast<std::int32_t>(random() % (d.colourH - height + 1)), width, height};
  d.blockW = Pick(random, {1, 2, 3, 8, 8, 13, 64, 200, INT32_MAX, 1 + static_cast<int>(random() % 20)});
  d.blockH = Pick(random, {1, 2, 3, 8, 8, 100, INT32_MAX, 1 + static_cast<int>(random() % 6)});
  d.offsetX = Pick(random, {0, 1, 7, 49, static_cast<int>(random() % 10)});
  d.offsetY = Pick(random, {0, 1, 7, 49, static_cast<int>(random() % 10)});
  const CompositingValues v = RandomCompositing(random, d.format.stage.bytesPerPixel >= 3);
  d.level = v.level;
  d.opaque = v.opaque;
  d.transparent = v.transparent;
  d.hostileRuns = random() % 4 == 0;
  return d;
}

// The index an unblended 8-bit pixel takes from its sample: the index itself, a 4-byte
// colour's fourth byte, or a 3-byte colour's nearest index.
int SampleIndex(const host::Image& sampled, int x, int y, const InversePalette& palette) {
  const std::uint8_t* p = sampled.At(x, y);
  const int bytes = sampled.Format().bytesPerPixel;
  if (bytes == 1) return p[0];
  if (bytes >= 4) return p[3];
  // The three bytes are cut to five bits each, with p[2] highest. For bytes 8, 16, 255 the entry
  // is 31 * 1024 + 2 * 32 + 1 = 31809.
  return palette.inverseTable[(p[2] >> 3) * 1024 + (p[1] >> 3) * 32 + (p[0] >> 3)];
}

using MosaicKernelsTest = KernelTest;

TEST_F(MosaicKernelsTest, SeededRandomDrawsMatchThePlainRulesOnTheSampledImage) {
  std::mt19937 random(8128);
  constexpr int kDraws = 3000;
  const InversePalette& pal = *palette.Get();
  for (int i = 0; i < kDraws && !HasFailure(); ++i) {
    const MosaicDraw d = RandomMosaicDraw(random);
    const int w = d.part.width, h = d.part.height;
    const Window sw = RandomWindow(random, w, h), aw = RandomWindow(random, w, h);
    host::Image stage(w + 3, h + 3, d.format.stage), colour(d.colourW, d.colourH, d.format.colour),
        alpha(w + 3, h + 3, host::ImageFormat{8, 1, static_cast<std::int32_t>(random() % 3)});
    px::Scramble(stage, random);
    px::Scramble(colour, random);
    FillAlpha(alpha, random);

    // Each pixel of the part as its block's sample, then drawn by the plain rules.
    const grid_ref::Grid grid{d.colourW, d.colourH, d.blockW, d.blockH, d.offsetX, d.offsetY};
    const std::vector<int> columns = grid_ref::SampledColumns(grid, d.part.left, w);
    host::Image sampled(w, h, d.format.colour), alphaPart(w, h, alpha.Format()), before(w, h, d.format.stage),
        expected(w, h, d.format.stage);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        std::copy_n(colour.At(columns[static_cast<std::size_t>(x)], grid_ref::SampledRow(grid, d.part.top + y)),
                    d.format.colour.bytesPerPixel, sampled.At(x, y));
    CopyWindow(stage, sw, before, false);
    CopyWindow(stage, sw, expected, false);
    CopyWindow(alpha, aw, alphaPart, false);
    const std::vector<std::uint16_t> runs = RunsOf(alphaPart, d.hostileRuns, random);
    // Wide colours onto words are taken as 5-bit channels.
    const bool masked = d.format.stage.bytesPerPixel == 2 && d.format.colour.bytesPerPixel >= 3;
    const auto sample = [masked](px::Channels c) {
      return masked ? px::Channels{c.r & 31, c.g & 31, c.b & 31} : c;
    };
    // Where the rules write unblended: a white sample composited onto black gives 255 there
    // and less where it is blended (levels above 255 reach only unpacked stages).
    host::Image marks(w, h, px::k32), white(w, h, px::k32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) std::fill_n(white.At(x, y), 3, std::uint8_t{255});
    const px::Compositing k{d.format.family, d.level, d.opaque, d.transparent};
    const auto same = [](px::Channels c) { return c; };
    if (d.format.family == px::Family::kWholeSprite) {
      WholeSpriteReference(expected, sampled, alphaPart, runs, d.level, pal, sample);
      WholeSpriteReference(marks, white, alphaPart, runs, d.level, pal, same);
    } else {
      ByAlphaReference(expected, sampled, alphaPart, k, pal, sample);
      ByAlphaReference(marks, white, alphaPart, k, pal, same);
    }
    if (d.format.stage.bytesPerPixel == 1)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (marks.At(x, y)[0] == 255) expected.At(x, y)[0] = static_cast<std::uint8_t>(SampleIndex(sampled, x, y, pal));

    const Family family = d.format.family == px::Family::kCopy          ? Family::kCopy
                          : d.format.family == px::Family::kWholeSprite ? Family::kWholeSprite
                                                                        : Family::kPerPixel;
    const std::int32_t key =
        FormatKey(d.format.colour.bytesPerPixel, d.format.stage.bytesPerPixel, d.format.stage.depth);
    const MosaicKernelRow choice = SelectMosaicKernel(family, key, d.format.colour.bytesPerPixel,
                                                         d.format.stage.bytesPerPixel, palette.Get());
    ASSERT_NE(choice.kernel, nullptr) << d.Describe();
    std::int32_t error = kOk;
    const BlockGrid blocks = GridOf(d.colourW, d.colourH, d.blockW, d.blockH);
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawn(w + 3, h + 3, d.format.stage);
      px::CopyPixels(stage, drawn);
      std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * kSampleRowBytes);
      const MosaicFrame frame{colour.View().TopRow(&error), colour.View().rowBytes, d.format.colour.bytesPerPixel,
                              d.colourW, d.colourH, blocks, SpanOf(blocks, d.part.left, w), d.part.top,
                              d.offsetX, d.offsetY, row.data()};
      PixelView dPart(drawn.View(), sw.Bounds()), cPart(colour.View(), d.part.Bounds()),
          aPart(alpha.View(), aw.Bounds());
      const KernelArgs args{&dPart, &cPart, &aPart, runs.data(), palette.Get(), d.level, d.opaque, d.transparent};
      choice.kernel(args, frame);
      host::Image drawnPart(w, h, d.format.stage);
      CopyWindow(drawn, sw, drawnPart, false);
      EXPECT_EQ(FirstDifference(drawnPart, expected), "") << d.Describe() << " instruction set " << static_cast<int>(isa);
      CopyWindow(drawn, sw, before, true);  // the part as it was: then all of the stage is
      EXPECT_EQ(drawn.Pixels(), stage.Pixels()) << d.Describe() << ": pixels outside the part changed";
      EXPECT_TRUE(drawn.Untouched()) << d.Describe();
      EXPECT_TRUE(colour.Untouched()) << d.Describe();
    });
  }
}

}  // namespace
}  // namespace tessera::testing::differential
