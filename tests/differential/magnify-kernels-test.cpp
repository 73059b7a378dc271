// Magnify's span kernels against its per-pixel kernels, which they must equal byte for byte:
// seeded random quadrants of every format pairing, blended and copied, plain and bilinear,
// magnifying and shrinking (steps of either sign), both walking orders, lens centres about
// and far from the quadrant, blend levels outside 0..255 and thresholds at the ends, on
// every instruction set the processor has; guards and row padding untouched. Also lenses
// whose colour view is the destination itself, where the rows the spans reuse for the next
// destination row may already be overwritten.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "compositing/lanes/instruction-set.h"
#include "effects/geometric/magnify-kernels.h"
#include "effects/geometric/magnify-lens.h"
#include "host/host.h"
#include "host/image.h"
#include "host/palette.h"
#include "tests/differential/each-instruction-set.h"
#include "tests/differential/hostile-alpha.h"
#include "tests/differential/image-difference.h"
#include "tests/differential/pick.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::differential {
namespace {

namespace px = reference;

// One format pairing for both kernels to draw. Names read colour first, so "24 on 32" is a 24-bit
// colour view drawn onto a 32-bit destination, while the field order is destination first.
struct Pairing {
  const char* name;
  host::ImageFormat destination;
  host::ImageFormat colour;
  bool copy;
};

// A row is picked by random() modulo the table's size, so adding or removing one changes the cases
// that follow from the same seed. Each row needs a kernel on both paths, or the null checks in the
// test fail.
const Pairing kPairings[] = {
    {"32 on 32", px::k32, px::k32, false},          {"24 on 24", px::k24, px::k24, false},
    {"24 on 32", px::k32, px::k24, false},          {"16 on 16", px::k16, px::k16, false},
    {"wide 16 on 16", px::k16, px::k16Wide, false}, {"8 on 8", px::k8, px::k8, false},
    {"wide 8 on 8", px::k8, px::k8Wide4, false},    {"wide on wide 24", px::k24, px::k16Wide, false},
    {"copy 32", px::k32, px::k32, true},            {"copy 24 from 32", px::k24, px::k32, true},
    {"copy 8", px::k8Wide, px::k8, true},           {"copy 16", px::k16Wide, px::k16, true},
    {"copy wide 8", px::k8Wide4, px::k8Wide, true},
};

// One drawing of a lens quadrant. The anchor is a point in the colour view's coordinates; left,
// top, cx and cy are in the destination's.
struct Case {
  Pairing pairing;
  int width, height;  // the destination, at (left, top)
  int left, top;
  int colourW, colourH;
  int step;
  Point anchor;
  int cx, cy;
  bool interpolate, rightToLeft, bottomToTop;
  int level, opaque, transparent;

  // Puts the whole case into each failure message, since the random values cannot be read back
  // from the seed without replaying the cases before it.
  std::string Describe() const {
    std::ostringstream out;
    out << pairing.name << " " << width << "x" << height << " at (" << left << ", " << top << ") colour " << colourW
        << "x" << colourH << " step " << step << " anchor (" << anchor.h << ", " << anchor.v << ") centre (" << cx
        << ", " << cy << ")" << (interpolate ? " bilinear" : " plain") << (rightToLeft ? " leftward" : "")
        << (bottomToTop ? " upward" : "") << " level " << level << " opaque " << opaque << " transparent "
        << transparent;
    return out.str();
  }
};

// Builds a case from the generator alone, so the order of the draws is part of what the seed
// means. A random last entry in a Pick list is drawn before Pick runs and uses up a value even
// when another entry is chosen.
Case RandomCase(std::mt19937& random) {
  Case c{};
  c.pairing = kPairings[random() % std::size(kPairings)];
  // About a third of the widths sit at or beside 8, 64 and 128, where spans may end exactly, one
  // pixel short or one pixel over; the rest are 1 to 140.
  c.width = random() % 3 == 0 ? Pick(random, {1, 3, 7, 8, 9, 63, 64, 65, 129}) : 1 + static_cast<int>(random() % 140);
  c.height = 1 + static_cast<int>(random() % 12);
  // Far positions stop at 1 << 29 either way, so adding a width and a centre offset, as cx does
  // below, stays well inside an int.
  c.left = Pick(random, {0, -17, 1000, -(1 << 29), static_cast<int>(random() % 200) - 100});
  c.top = Pick(random, {0, 5, -3000, 1 << 29, static_cast<int>(random() % 200) - 100});
  c.colourW = 1 + static_cast<int>(random() % 120);
  c.colourH = 1 + static_cast<int>(random() % 40);
  c.step = Pick(random, {128, 256, 512, 100, 300, 1, -128, -256, 25600, static_cast<int>(random() % 1001) - 500});
  // Zero can come only from the random entry above, when random() % 1001 is 500. Replacing it
  // keeps every case's step nonzero.
  if (c.step == 0) c.step = 37;
  // The anchor may lie up to ten pixels outside the colour view: with colourW 1 it runs from -10
  // to 10, and only 0 is inside. Casting before subtracting keeps the arithmetic signed, as
  // random() is unsigned.
  c.anchor = Point{static_cast<int>(random() % (c.colourW + 20)) - 10, static_cast<int>(random() % (c.colourH + 20)) - 10};
  // Centres reach about twenty pixels past each side of the destination. For width 1 at left 0
  // they run from -20 to 20, so the quadrant may touch the centre, contain it or stand off from
  // it.
  c.cx = c.left + static_cast<int>(random() % (c.width + 40)) - 20;
  c.cy = c.top + static_cast<int>(random() % (c.height + 40)) - 20;
  c.interpolate = random() % 2 == 0;
  c.rightToLeft = random() % 2 == 0;
  c.bottomToTop = random() % 2 == 0;
  c.level = Pick(random, {255, 255, 254, 128, 1, 0, -5, 256, 300, static_cast<int>(random() % 256)});
  c.opaque = Pick(random, {255, 255, 200, 1, 0, -3, 256, 400, static_cast<int>(random() % 256)});
  // Drawn independently of opaque, so the two thresholds may be equal or crossed, such as opaque 1
  // with transparent 254. The kernels must agree there too.
  c.transparent = Pick(random, {0, 0, 30, 254, 255, -1, -9, 300, static_cast<int>(random() % 256)});
  return c;
}

class MagnifyKernelsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.Loaded()) << host.LoadError(); }
  void TearDown() override { LaneIsaCeiling() = LaneIsa::kAvx2; }
  // Draws the case's quadrant by the per-pixel kernel and by the spans on every instruction
  // set, expecting the same bytes; answers false where no pixel's samples lie in the colour
  // view (nothing drawn).
  bool ExpectSpansMatchPlain(const Case& c, host::Image& colour, const host::Image& start, host::Image& alpha) {
    const auto select = [&](KernelPath path) {
      return SelectLensKernel(c.interpolate, c.pairing.copy, start.View(), colour.View(), palette.Get(), path);
    };
    const LensKernelRow plain = select(KernelPath::kPlain), spans = select(KernelPath::kSpans);
    EXPECT_NE(plain.kernel, nullptr) << c.Describe();
    EXPECT_NE(spans.kernel, nullptr) << c.Describe();
    EXPECT_EQ(plain.interpolated, spans.interpolated) << c.Describe();
    if (plain.kernel == nullptr || spans.kernel == nullptr) return false;
    // Only the pixels whose samples (and neighbours the kernel reads) lie in the colour view.
    LensPlacement lens{};
    lens.cx = c.cx;
    lens.cy = c.cy;
    Rect area = start.View().bounds;
    area.Intersect(LensSampleArea(lens, c.anchor, c.colourW, c.colourH, c.step, plain.interpolated));
    if (area.area == 0) return false;
    ErrorCode error = kOk;
    const LensFrame frame{&colour.View(), colour.View().TopRow(&error), c.anchor, c.cx, c.cy, c.step, c.step,
                          palette.Get(), c.level, c.opaque, c.transparent};
    const auto draw = [&](LensKernel kernel, host::Image& target) {
      px::CopyPixels(start, target);
      PixelView part(target.View(), area);
      PixelView alphaPart(alpha.View(), area);
      kernel(frame, LensPart{&part, &alphaPart, c.rightToLeft, c.bottomToTop});
    };
    host::Image expected(c.width, c.height, c.pairing.destination, c.left, c.top);
    draw(plain.kernel, expected);
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawn(c.width, c.height, c.pairing.destination, c.left, c.top);
      draw(spans.kernel, drawn);
      EXPECT_EQ(FirstDifference(drawn, expected), "") << c.Describe() << " instruction set " << static_cast<int>(isa);
      EXPECT_TRUE(drawn.Untouched()) << c.Describe();
    });
    return true;
  }
  host::Host host;
  host::HostPalette palette{host.Services()};
};

TEST_F(MagnifyKernelsTest, SpansMatchThePerPixelKernelsByteForByte) {
  std::mt19937 random(20261224);
  constexpr int kCases = 3000;
  int drawnCases = 0;
  for (int i = 0; i < kCases && !HasFailure(); ++i) {
    const Case c = RandomCase(random);
    const host::ImageFormat alphaFormat{8, Pick(random, {1, 1, 1, 4}), static_cast<std::int32_t>(random() % 3)};
    host::Image colour(c.colourW, c.colourH, c.pairing.colour);
    px::Scramble(colour, random);
    host::Image start(c.width, c.height, c.pairing.destination, c.left, c.top);
    host::Image alpha(c.width, c.height, alphaFormat, c.left, c.top);
    px::Scramble(start, random);
    ScrambleWideAlpha(alpha, random);
    if (ExpectSpansMatchPlain(c, colour, start, alpha)) ++drawnCases;
  }
  EXPECT_GT(drawnCases, kCases / 4) << "most cases draw something";
}

// 5-5-5 words whose top bit is set, in the colour view and the destination: the spans
// blend the words' fields where the per-pixel kernel unpacks and packs them, so both must
// drop the sample's bit 15, clear it where they write and keep it where they do not.
TEST_F(MagnifyKernelsTest, WordsWithTheTopBitSetMatchThePerPixelKernels) {
  std::mt19937 random(20270103);
  constexpr int kCases = 400;
  constexpr std::uint8_t kTopBit = 0x80;  // bit 15 of a word, in its high byte
  const auto setTopBits = [&](host::Image& image) {
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x)
        if (random() % 2 == 0) image.At(x, y)[1] |= kTopBit;
  };
  for (int i = 0; i < kCases && !HasFailure(); ++i) {
    Case c = RandomCase(random);
    c.pairing = Pairing{"16 on 16, top bits set", px::k16, px::k16, false};
    host::Image colour(c.colourW, c.colourH, c.pairing.colour);
    px::Scramble(colour, random);
    setTopBits(colour);
    host::Image start(c.width, c.height, c.pairing.destination, c.left, c.top);
    host::Image alpha(c.width, c.height, host::ImageFormat{8, 1, 0}, c.left, c.top);
    px::Scramble(start, random);
    setTopBits(start);
    ScrambleWideAlpha(alpha, random);
    ExpectSpansMatchPlain(c, colour, start, alpha);
  }
}

// A colour view that is the destination, drawn as the render draws it (its four quadrants
// walked from their outer corners): later rows read what earlier rows wrote, so the spans
// must sample again where the per-pixel kernel does, not reuse the previous row's samples.
TEST_F(MagnifyKernelsTest, SpansMatchThePerPixelKernelsOnTheirOwnDestination) {
  const Pairing kSamePixels[] = {
      {"32 on itself", px::k32, px::k32, false}, {"24 on itself", px::k24, px::k24, false},
      {"16 on itself", px::k16, px::k16, false}, {"8 on itself", px::k8, px::k8, false},
      {"copy 32 on itself", px::k32, px::k32, true},
  };
  std::mt19937 random(20261223);
  constexpr int kCases = 600;
  for (int i = 0; i < kCases && !HasFailure(); ++i) {
    const Pairing pairing = kSamePixels[random() % std::size(kSamePixels)];
    const int width = Pick(random, {1, 7, 64, 65, 130, 1 + static_cast<int>(random() % 140)});
    const int height = 2 + static_cast<int>(random() % 30);
    const int step = Pick(random, {128, 100, 64, 1, 171, 256, 300});
    const int magX = static_cast<int>(random() % (width + 1)) - width / 2;
    const int magY = static_cast<int>(random() % (height + 1)) - height / 2;
    // Bilinear samples read the row below, which may be the row being written.
    const bool interpolate = random() % 2 == 0;
    const int level = Pick(random, {255, 128, 0, 300});
    const int opaque = Pick(random, {255, 1, 400});
    const int transparent = Pick(random, {0, 30, 255, -1});
    const std::string described = std::string(pairing.name) + " " + std::to_string(width) + "x" +
                                  std::to_string(height) + " step " + std::to_string(step) + " point (" +
                                  std::to_string(magX) + ", " + std::to_string(magY) + ")" +
                                  " level " + std::to_string(level) + (interpolate ? " bilinear" : " nearest");
    host::Image start(width, height, pairing.destination);
    host::Image alpha(width, height, host::ImageFormat{8, Pick(random, {1, 4}), 0});
    px::Scramble(start, random);
    ScrambleWideAlpha(alpha, random);

    const auto select = [&](KernelPath path) {
      return SelectLensKernel(interpolate, pairing.copy, start.View(), start.View(), palette.Get(), path);
    };
    const LensKernelRow plain = select(KernelPath::kPlain), spans = select(KernelPath::kSpans);
    ASSERT_NE(plain.kernel, nullptr) << described;
    ASSERT_NE(spans.kernel, nullptr) << described;
    const LensPlacement lens = PlaceLens(start.View().bounds, alpha.View().bounds, magX, magY);
    const Point anchor{(width >> 1) + magX, (height >> 1) + magY};
    Rect drawable = lens.sprite;
    drawable.Intersect(LensSampleArea(lens, anchor, width, height, step, plain.interpolated));
    LensQuadrant quadrants[kLensQuadrants];
    SplitLens(lens, LensFixedPoint(lens, magX, magY, step), magX, magY, step, drawable, quadrants);
    const auto draw = [&](LensKernel kernel, host::Image& target) {
      px::CopyPixels(start, target);
      ErrorCode error = kOk;
      const LensFrame frame{&target.View(), target.View().TopRow(&error), anchor, lens.cx, lens.cy, step, step,
                            palette.Get(), level, opaque, transparent};
      for (const LensQuadrant& q : quadrants) {
        if (q.area.area == 0) continue;
        PixelView part(target.View(), q.area);
        PixelView alphaPart(alpha.View(), q.area);
        kernel(frame, LensPart{&part, &alphaPart, q.rightToLeft, q.bottomToTop});
      }
    };
    host::Image expected(width, height, pairing.destination);
    draw(plain.kernel, expected);
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawn(width, height, pairing.destination);
      draw(spans.kernel, drawn);
      EXPECT_EQ(FirstDifference(drawn, expected), "") << described << " instruction set " << static_cast<int>(isa);
      EXPECT_TRUE(drawn.Untouched()) << described;
    });
  }
}

}  // namespace
}  // namespace tessera::testing::differential
