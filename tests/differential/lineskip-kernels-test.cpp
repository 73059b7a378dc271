// Line Skip's kernels as the module builds them (the span walkers over the drawn bands, the
// plane render's copies) against the plain per-pixel and copy rules on the drawn rows, over
// seeded random sprites, every format key and colour kind, patterns and first rows anywhere
// in the 32-bit range, blend levels and thresholds at and beyond their ends, parts inside
// larger views, with every instruction set the processor has.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "effects/pattern/format-key.h"
#include "effects/pattern/lineskip-kernels.h"
#include "tests/differential/pattern-parts.h"
#include "tests/differential/random-draws.h"
#include "tests/differential/recolour-reference.h"
#include "tests/support/format-tables.h"

namespace tessera::testing::differential {
namespace {

struct LineDraw {
  px::ViewPairing format;
  int width, height;
  int skip, draw, offset, top;
  int level, opaque, transparent;
  host::ImageFormat alpha;

  std::string Describe() const {
    std::ostringstream out;
    out << format.name << " " << width << "x" << height << " skip " << skip << " draw " << draw << " offset "
        << offset << " top " << top << " level " << level << " opaque " << opaque << " transparent " << transparent
        << " alpha bytes " << alpha.bytesPerPixel;
    return out.str();
  }
};

LineDraw RandomLineDraw(std::mt19937& random) {
  LineDraw d{};
  d.format = px::LineSkipFormatCases()[random() % px::LineSkipFormatCases().size()];
  d.width = RandomWidth(random);
  d.height = 1 + static_cast<int>(random() % 12);
  d.skip = Pick(random, {0, 1, 1, 2, 3, -4, INT32_MAX, static_cast<int>(random() % 6)});
  d.draw = Pick(random, {1, 1, 2, 3, 0, -2, INT32_MAX, static_cast<int>(random() % 6)});
  d.offset = Pick(random, {0, 1, -1, -7, INT32_MIN, INT32_MAX, static_cast<int>(random() % 41) - 20});
  d.top = Pick(random, {0, 3, -5, INT32_MIN, INT32_MAX - 4, static_cast<int>(random() % 41) - 20});
  const CompositingValues v = RandomCompositing(random, d.format.stage.bytesPerPixel >= 3);
  d.level = v.level;
  d.opaque = v.opaque;
  d.transparent = v.transparent;
  d.alpha = {8, random() % 4 == 0 ? 4 : 1, static_cast<std::int32_t>(random() % 3)};
  return d;
}

// The walk's rule for the row y rows below the first (line number top + y): with the phase
// p = (top + offset) mod P (sign of the dividend), rows before the first whole skip band
// that p leaves are skipped, and after it row y is drawn when (y + p) mod P is at least skip.
bool DrawnRow(const LineDraw& d, int y) {
  const long long skip = d.skip < 0 ? 0 : d.skip, draw = d.draw < 1 ? 1 : d.draw;
  const long long period = skip + draw;
  const long long phase = (static_cast<long long>(d.top) + d.offset) % period;
  const long long position = phase + y;
  return position >= skip && position % period >= skip;
}

class LineSkipKernelsTest : public KernelTest {
 protected:
  // Seeded random plane renders against the plain copy, every instruction set; a width
  // picker overrides the draw's random width.
  void ExpectPlaneDrawsMatch(std::uint32_t seed, int draws, int (*widthOf)(std::mt19937&) = nullptr);
};

TEST_F(LineSkipKernelsTest, SeededRandomDrawsMatchThePlainRuleOnTheDrawnRows) {
  std::mt19937 random(5150);
  constexpr int kDraws = 3000;
  const InversePalette& pal = *palette.Get();
  for (int i = 0; i < kDraws && !HasFailure(); ++i) {
    const LineDraw d = RandomLineDraw(random);
    const Window sw = RandomWindow(random, d.width, d.height), cw = RandomWindow(random, d.width, d.height),
                 aw = RandomWindow(random, d.width, d.height);
    host::Image stage(d.width + 3, d.height + 3, d.format.stage), colour(d.width + 3, d.height + 3, d.format.colour),
        alpha(d.width + 3, d.height + 3, d.alpha);
    px::Scramble(stage, random);
    px::Scramble(colour, random);
    FillAlpha(alpha, random);

    host::Image before(d.width, d.height, d.format.stage), expected(d.width, d.height, d.format.stage),
        colourPart(d.width, d.height, d.format.colour), alphaPart(d.width, d.height, d.alpha);
    CopyWindow(stage, sw, before, false);
    CopyWindow(stage, sw, expected, false);
    CopyWindow(colour, cw, colourPart, false);
    CopyWindow(alpha, aw, alphaPart, false);
    ByAlphaReference(expected, colourPart, alphaPart, {px::Family::kPerPixel, d.level, d.opaque, d.transparent},
                     pal, [](px::Channels c) { return c; });
    for (int y = 0; y < d.height; ++y)
      if (!DrawnRow(d, y))
        for (int x = 0; x < d.width; ++x)
          std::copy_n(before.At(x, y), d.format.stage.bytesPerPixel, expected.At(x, y));

    const std::int32_t key = FormatKey(d.format.colour.bytesPerPixel, d.format.stage.bytesPerPixel,
                                       d.format.stage.depth);
    const LineSkipKernel kernel =
        SelectLineSkipKernel(key, d.format.colour.bytesPerPixel, d.format.stage.bytesPerPixel, palette.Get());
    ASSERT_NE(kernel, nullptr) << d.Describe();
    const LinePattern pattern = PatternOf(d.draw, d.skip, d.offset);
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawn(d.width + 3, d.height + 3, d.format.stage);
      px::CopyPixels(stage, drawn);
      PixelView dPart(drawn.View(), sw.Bounds()), cPart(colour.View(), cw.Bounds()), aPart(alpha.View(), aw.Bounds());
      const KernelArgs args{&dPart, &cPart, &aPart, nullptr, palette.Get(), d.level, d.opaque, d.transparent};
      kernel(args, pattern, d.top);
      host::Image drawnPart(d.width, d.height, d.format.stage);
      CopyWindow(drawn, sw, drawnPart, false);
      EXPECT_EQ(FirstDifference(drawnPart, expected), "") << d.Describe() << " instruction set " << static_cast<int>(isa);
      CopyWindow(drawn, sw, before, true);  // the part as it was: then all of the stage is
      EXPECT_EQ(drawn.Pixels(), stage.Pixels()) << d.Describe() << ": pixels outside the part changed";
      EXPECT_TRUE(drawn.Untouched()) << d.Describe();
    });
  }
}

struct PlaneFormat {
  const char* name;
  host::ImageFormat colourPlane, colour;
};

// Every colour kind Line Skip's plane render copies, into planes of 3 and 4 bytes.
const PlaneFormat kPlaneFormats[] = {
    {"32 into 32", px::k32, px::k32},       {"24 into 24", px::k24, px::k24},
    {"wide 16 into 4 bytes", px::k16Wide4, px::k16Wide}, {"wide 8 into 3 bytes", px::k8Wide, px::k8Wide4},
    {"indices into 3 bytes", px::k8Wide, px::k8}, {"indices into 4 bytes", px::k8Wide4, px::k8},
    {"words into 3 bytes", px::k16Wide, px::k16}, {"words into 4 bytes", px::k16Wide4, px::k16},
};

// A drawn row copies the coverage into byte 0 of the alpha plane and the colour of every
// pixel above the transparent threshold into the colour plane; a skipped row clears byte 0
// of the alpha plane and leaves the colour plane.
void LineSkipKernelsTest::ExpectPlaneDrawsMatch(std::uint32_t seed, int draws, int (*widthOf)(std::mt19937&)) {
  std::mt19937 random(seed);
  const InversePalette& pal = *palette.Get();
  for (int i = 0; i < draws && !HasFailure(); ++i) {
    LineDraw d = RandomLineDraw(random);
    if (widthOf != nullptr) d.width = widthOf(random);
    const PlaneFormat& f = kPlaneFormats[random() % std::size(kPlaneFormats)];
    const host::ImageFormat alphaPlaneFormat{8, random() % 3 == 0 ? 4 : 1, static_cast<std::int32_t>(random() % 3)};
    const int w = d.width, h = d.height;
    const Window pw = RandomWindow(random, w, h), qw = RandomWindow(random, w, h), cw = RandomWindow(random, w, h),
                 aw = RandomWindow(random, w, h);
    host::Image colourPlane(w + 3, h + 3, f.colourPlane), alphaPlane(w + 3, h + 3, alphaPlaneFormat),
        colour(w + 3, h + 3, f.colour), alpha(w + 3, h + 3, d.alpha);
    px::Scramble(colourPlane, random);
    px::Scramble(alphaPlane, random);
    px::Scramble(colour, random);
    FillAlpha(alpha, random);

    host::Image colourBefore(w, h, f.colourPlane), alphaBefore(w, h, alphaPlaneFormat),
        colourExpected(w, h, f.colourPlane), alphaExpected(w, h, alphaPlaneFormat), colourPart(w, h, f.colour),
        alphaPart(w, h, d.alpha);
    CopyWindow(colourPlane, pw, colourBefore, false);
    CopyWindow(colourPlane, pw, colourExpected, false);
    CopyWindow(alphaPlane, qw, alphaBefore, false);
    CopyWindow(alphaPlane, qw, alphaExpected, false);
    CopyWindow(colour, cw, colourPart, false);
    CopyWindow(alpha, aw, alphaPart, false);
    ByAlphaReference(colourExpected, colourPart, alphaPart, {px::Family::kCopy, 255, 255, d.transparent}, pal,
                     [](px::Channels c) { return c; });
    for (int y = 0; y < h; ++y) {
      const bool drawn = DrawnRow(d, y);
      for (int x = 0; x < w; ++x) {
        alphaExpected.At(x, y)[0] = drawn ? alphaPart.At(x, y)[0] : 0;
        if (!drawn) std::copy_n(colourBefore.At(x, y), f.colourPlane.bytesPerPixel, colourExpected.At(x, y));
      }
    }

    const LinePlaneKernel kernel = SelectLinePlaneKernel(colour.View(), colourPlane.View(), alphaPlane.View(), &pal);
    ASSERT_NE(kernel, nullptr) << f.name;
    const LinePattern pattern = PatternOf(d.draw, d.skip, d.offset);
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawnColour(w + 3, h + 3, f.colourPlane), drawnAlpha(w + 3, h + 3, alphaPlaneFormat);
      px::CopyPixels(colourPlane, drawnColour);
      px::CopyPixels(alphaPlane, drawnAlpha);
      PixelView pPart(drawnColour.View(), pw.Bounds()), qPart(drawnAlpha.View(), qw.Bounds()),
          cPart(colour.View(), cw.Bounds()), aPart(alpha.View(), aw.Bounds());
      kernel({&pPart, &qPart, &cPart, &aPart, palette.Get(), d.transparent}, pattern, d.top);
      host::Image colourDrawn(w, h, f.colourPlane), alphaDrawn(w, h, alphaPlaneFormat);
      CopyWindow(drawnColour, pw, colourDrawn, false);
      CopyWindow(drawnAlpha, qw, alphaDrawn, false);
      const std::string what = std::string(f.name) + " " + d.Describe() + " instruction set " +
                               std::to_string(static_cast<int>(isa));
      EXPECT_EQ(FirstDifference(colourDrawn, colourExpected), "") << "colour plane, " << what;
      EXPECT_EQ(FirstDifference(alphaDrawn, alphaExpected), "") << "alpha plane, " << what;
      CopyWindow(drawnColour, pw, colourBefore, true);  // the parts as they were: then all of the planes are
      CopyWindow(drawnAlpha, qw, alphaBefore, true);
      EXPECT_EQ(drawnColour.Pixels(), colourPlane.Pixels()) << what << ": colour plane outside the part changed";
      EXPECT_EQ(drawnAlpha.Pixels(), alphaPlane.Pixels()) << what << ": alpha plane outside the part changed";
      EXPECT_TRUE(drawnColour.Untouched() && drawnAlpha.Untouched()) << what;
    });
  }
}

TEST_F(LineSkipKernelsTest, SeededRandomPlaneRendersMatchThePlainCopyOnTheDrawnRows) {
  constexpr int kDraws = 1500;
  ExpectPlaneDrawsMatch(6174, kDraws);
}

// Rows longer than one of the plane walk's spans, ending inside a register and on its edge.
TEST_F(LineSkipKernelsTest, WidePlaneRowsMatchThePlainCopyAcrossSpans) {
  constexpr int kDraws = 120;
  ExpectPlaneDrawsMatch(6175, kDraws, [](std::mt19937& random) {
    return Pick(random, {255, 256, 257, 263, 512, 519, 600 + static_cast<int>(random() % 200)});
  });
}

}  // namespace
}  // namespace tessera::testing::differential
