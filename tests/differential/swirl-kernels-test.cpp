// Swirl's span kernels against its per-pixel kernels, which they must equal byte for byte:
// seeded random quadrants of every format pairing of both renders, plain and bilinear, with
// twists of any size, centres near and beyond the spans' 16-bit range (where they fall back),
// source boxes cut anywhere inside the views, blend levels outside 0..255 and thresholds at
// the ends, on every instruction set the processor has; guards and row padding untouched.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compositing/lanes/instruction-set.h"
#include "compositing/pixel-formats.h"
#include "effects/geometric/angle-tables.h"
#include "effects/geometric/swirl-kernels.h"
#include "effects/geometric/swirl-packed-source.h"
#include "effects/geometric/swirl-twist.h"
#include "host/host.h"
#include "host/image.h"
#include "host/palette.h"
#include "tests/differential/each-instruction-set.h"
#include "tests/differential/hostile-alpha.h"
#include "tests/differential/image-difference.h"
#include "tests/differential/pick.h"
#include "tests/support/bytes-before-a-fence.h"
#include "tests/support/reference-pixels.h"

namespace tessera::testing::differential {
namespace {

namespace px = reference;

struct Pairing {
  const char* name;
  host::ImageFormat target;  // destination, or colour plane
  host::ImageFormat colour;
  bool planes;
};

const Pairing kPairings[] = {
    {"32 on 32", px::k32, px::k32, false},          {"24 on 24", px::k24, px::k24, false},
    {"24 on 32", px::k32, px::k24, false},          {"16 on 16", px::k16, px::k16, false},
    {"wide 16 on 16", px::k16, px::k16Wide, false}, {"wide4 16 on 16", px::k16, px::k16Wide4, false},
    {"8 on 8", px::k8, px::k8, false},              {"wide 8 on 8", px::k8, px::k8Wide4, false},
    {"planes 32", px::k32, px::k32, true},          {"planes 24 from 32", px::k24, px::k32, true},
    {"planes 16", px::k16Wide, px::k16, true},      {"planes 8", px::k8Wide4, px::k8, true},
    {"planes wide 8", px::k8Wide, px::k8Wide, true},
};

struct Case {
  Pairing pairing;
  int width, height;          // the quadrant
  int spriteW, spriteH;       // the views sampled
  int angle;
  bool interpolate;
  int dxFirst, dyFirst;       // the quadrant's first offset from the centre
  int xs, ys;
  int level, opaque, transparent;
  Rect source;

  std::string Describe() const {
    std::ostringstream out;
    out << pairing.name << " " << width << "x" << height << " of " << spriteW << "x" << spriteH << " angle " << angle
        << (interpolate ? " bilinear" : " plain") << " first offset (" << dxFirst << ", " << dyFirst << ") signs "
        << xs << "," << ys << " level " << level << " opaque " << opaque << " transparent " << transparent
        << " source (" << source.left << ", " << source.top << ", " << source.right << ", " << source.bottom << ")";
    return out.str();
  }
};

Case RandomCase(std::mt19937& random) {
  Case c{};
  c.pairing = kPairings[random() % std::size(kPairings)];
  c.width = random() % 3 == 0 ? Pick(random, {1, 3, 7, 8, 9, 63, 64, 65, 129}) : 1 + static_cast<int>(random() % 140);
  c.height = 1 + static_cast<int>(random() % 19);
  c.spriteW = 1 + static_cast<int>(random() % 90);
  c.spriteH = 1 + static_cast<int>(random() % 90);
  c.angle = Pick(random, {0, 64, -64, 256, -300, 1000, INT32_MAX, INT32_MIN, static_cast<int>(random() % 2001) - 1000});
  c.interpolate = random() % 2 == 0;
  // Centres about the quadrant, and past the 16-bit range the spans need (their fallback).
  const int reach = Pick(random, {40, 40, 40, 32767, 32768, 40000, 1 << 30});
  const auto offset = [&](int size) {
    if (reach == 32767 || reach == 32768) return random() % 2 == 0 ? -reach : reach - size + 1;
    return static_cast<int>(random() % (2 * static_cast<unsigned>(reach) + 1)) - reach - size / 2;
  };
  c.dxFirst = offset(c.width);
  c.dyFirst = offset(c.height);
  c.xs = random() % 2 == 0 ? 1 : -1;
  c.ys = random() % 2 == 0 ? 1 : -1;
  c.level = Pick(random, {255, 255, 254, 128, 1, 0, -5, 256, 300, static_cast<int>(random() % 256)});
  c.opaque = Pick(random, {255, 255, 200, 1, 0, -3, 256, 400, static_cast<int>(random() % 256)});
  c.transparent = Pick(random, {0, 0, 30, 254, 255, -1, -9, 300, static_cast<int>(random() % 256)});
  // The box of samples both views give about their centres, cut anywhere inside.
  const int reachBack = c.interpolate ? 1 : 0;
  const int left = -(c.spriteW >> 1), top = -(c.spriteH >> 1);
  const int right = left + c.spriteW - reachBack, bottom = top + c.spriteH - reachBack;
  const auto cut = [&](int lo, int hi, int& a, int& b) {
    a = lo;
    b = hi;
    if (hi <= lo || random() % 2 == 0) return;
    a = lo + static_cast<int>(random() % (hi - lo));
    b = a + 1 + static_cast<int>(random() % (hi - a));
  };
  int l = 0, t = 0, r = 0, b = 0;
  cut(left, right, l, r);
  cut(top, bottom, t, b);
  c.source = Rect(l, t, r, b);
  return c;
}

// The pixel in column width >> 1, row height >> 1 from the top.
const std::uint8_t* Centre(host::Image& image) { return image.At(image.Width() >> 1, image.Height() >> 1); }


class SwirlKernelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    BuildSwirlTables(tables);
  }
  void TearDown() override { LaneIsaCeiling() = LaneIsa::kAvx2; }
  host::Host host;
  host::HostPalette palette{host.Services()};
  AngleTables tables{};
};

TEST_F(SwirlKernelsTest, SpansMatchThePerPixelKernelsByteForByte) {
  std::mt19937 random(20261223);
  constexpr int kCases = 3000;
  for (int i = 0; i < kCases && !HasFailure(); ++i) {
    const Case c = RandomCase(random);
    // Alpha views and planes of one byte a pixel, or of four with the coverage in byte 0.
    const host::ImageFormat alphaFormat{8, Pick(random, {1, 1, 1, 4}), static_cast<std::int32_t>(random() % 3)};
    host::Image colour(c.spriteW, c.spriteH, c.pairing.colour);
    host::Image alpha(c.spriteW, c.spriteH, alphaFormat);
    px::Scramble(colour, random);
    ScrambleWideAlpha(alpha, random);
    // The quadrant lies at its offsets from a centre at the origin.
    const int left = c.dxFirst, top = c.dyFirst;
    host::Image start(c.width, c.height, c.pairing.target, left, top);
    host::Image startPlane(c.width, c.height, alphaFormat, left, top);
    px::Scramble(start, random);
    px::Scramble(startPlane, random);

    SwirlFrame frame{&tables,
                           c.angle,
                           {Centre(colour), colour.Format().bytesPerPixel, colour.View().negRowBytes},
                           {Centre(alpha), alpha.Format().bytesPerPixel, alpha.View().negRowBytes},
                           c.source,
                           0,
                           0,
                           HalfRoundedUp(c.spriteW),
                           HalfRoundedUp(c.spriteH),
                           palette.Get(),
                           c.level,
                           c.opaque,
                           c.transparent};
    // Every other case samples a packed copy of the source box, as the frames of large
    // sprites do: its room noise, packed afresh by each instruction set's first quadrant.
    const std::int64_t packedLanes = SwirlPackedLanes(c.source, c.interpolate);
    const bool packed = i % 2 == 1 && packedLanes > 0;
    std::vector<Lane> room;
    SwirlPackedSource source;
    if (packed) {
      room.resize(static_cast<std::size_t>(packedLanes));
      source.room = room.data();
      frame.packed = &source;
    }
    const std::string what = c.Describe() + (packed ? " packed" : "");
    const auto select = [&](KernelPath path) {
      return c.pairing.planes
                 ? SelectSwirlPlaneKernel(c.interpolate, start.View(), colour.View(), palette.Get(), path)
                 : SelectSwirlKernel(c.interpolate, start.View(), colour.View(), palette.Get(), path);
    };
    const SwirlKernelRow plain = select(KernelPath::kPlain), spans = select(KernelPath::kSpans);
    ASSERT_NE(plain.kernel, nullptr) << what;
    ASSERT_NE(spans.kernel, nullptr) << what;
    const auto draw = [&](SwirlKernel kernel, host::Image& target, host::Image& plane) {
      px::CopyPixels(start, target);
      px::CopyPixels(startPlane, plane);
      std::mt19937 noise(static_cast<std::uint32_t>(i));
      for (auto& l : room) l = static_cast<Lane>(noise());
      source.packed = false;
      kernel(frame, SwirlPart{&target.View(), c.pairing.planes ? &plane.View() : nullptr, c.xs, c.ys});
    };
    host::Image expected(c.width, c.height, c.pairing.target, left, top);
    host::Image expectedPlane(c.width, c.height, alphaFormat, left, top);
    draw(plain.kernel, expected, expectedPlane);
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawn(c.width, c.height, c.pairing.target, left, top);
      host::Image drawnPlane(c.width, c.height, alphaFormat, left, top);
      draw(spans.kernel, drawn, drawnPlane);
      EXPECT_EQ(FirstDifference(drawn, expected), "") << what << " instruction set " << static_cast<int>(isa);
      EXPECT_EQ(FirstDifference(drawnPlane, expectedPlane), "")
          << what << " alpha plane, instruction set " << static_cast<int>(isa);
      EXPECT_TRUE(drawn.Untouched() && drawnPlane.Untouched()) << what;
    });
  }
}

// An alpha view whose last pixel is the last byte of its memory, read at and next to that
// pixel by bilinear samples (no twist: each pixel samples itself, the lower right quadrant
// down to the box's last pixel): the vector reads that take 32 bits at a time stay inside
// the view's bytes (the page after them is fenced off), and the bytes are the plain ones.
TEST_F(SwirlKernelsTest, BilinearSpansReadNoAlphaBytePastTheView) {
  for (int size : {16, 17, 40}) {
    std::mt19937 random(static_cast<std::uint32_t>(size));
    host::Image colour(size, size, px::k32);
    px::Scramble(colour, random);
    BytesBeforeAFence alpha(static_cast<std::size_t>(size) * size);  // rows top down, no padding
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha.data()[i] = static_cast<std::uint8_t>(random());
    const int half = size >> 1;
    const std::uint8_t* alphaCentre = alpha.data() + static_cast<std::ptrdiff_t>(half) * size + half;
    // Bilinear samples start one column and row short of the views' last ones.
    const Rect box(-half, -half, size - half - 1, size - half - 1);
    const SwirlFrame frame{&tables, 0, {Centre(colour), colour.Format().bytesPerPixel, colour.View().negRowBytes},
                           {alphaCentre, 1, size}, box, 0, 0, HalfRoundedUp(size), HalfRoundedUp(size),
                           palette.Get(), kOpaqueLevel, kOpaqueLevel, 0};
    host::Image start(size - half, size - half, px::k32);
    px::Scramble(start, random);
    const auto draw = [&](KernelPath path, host::Image& target) {
      px::CopyPixels(start, target);
      SelectSwirlKernel(true, start.View(), colour.View(), palette.Get(), path)
          .kernel(frame, SwirlPart{&target.View(), nullptr, 1, 1});
    };
    host::Image expected(size - half, size - half, px::k32);
    draw(KernelPath::kPlain, expected);
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawn(size - half, size - half, px::k32);
      draw(KernelPath::kSpans, drawn);
      EXPECT_EQ(FirstDifference(drawn, expected), "") << size << " square, instruction set " << static_cast<int>(isa);
    });
  }
}

}  // namespace
}  // namespace tessera::testing::differential
