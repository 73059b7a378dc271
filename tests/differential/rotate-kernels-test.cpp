// Rotate's span kernels against its plain kernels, over seeded random frames: every row of
// the resample and plane dispatch at every pixel size, padded rows, sprites down to one
// pixel, colour parts larger than the alpha part, turns from the tables (flipped or not)
// and arbitrary steps, start positions that leave the sprite or wrap at the 32-bit limits,
// blend levels and thresholds in and outside their ranges, with every instruction set the
// processor has. The bytes must be identical, the guards and row padding untouched.
#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <sstream>
#include <string>

#include "compositing/lanes/instruction-set.h"
#include "effects/geometric/angle-tables.h"
#include "effects/geometric/rotate-kernels.h"
#include "host/host.h"
#include "host/image.h"
#include "host/palette.h"
#include "tests/differential/each-instruction-set.h"
#include "tests/differential/random-draws.h"
#include "tests/differential/recolour-reference.h"

namespace tessera::testing::differential {
namespace {

// A destination (or colour plane) format and the colour view's.
struct TurnFormats {
  const char* name;
  host::ImageFormat destination, colour;
};
// Every row must be a pair SelectTurnKernel has a kernel for, plain and bilinear: the render test
// asserts that neither choice is null.
const TurnFormats kRenderFormats[] = {
    {"32", px::k32, px::k32},          {"24", px::k24, px::k24},         {"32 from 24", px::k32, px::k24},
    {"24 from 32", {24, 3, 1}, px::k32}, {"16", px::k16, px::k16},       {"16 from wide", px::k16, px::k16Wide},
    {"16 from wide 4", px::k16, px::k16Wide4}, {"8", px::k8, px::k8},    {"8 from wide", px::k8, px::k8Wide},
    {"8 from wide 4", px::k8, px::k8Wide4},
};
const TurnFormats kPlaneFormats[] = {
    {"32 plane", px::k32, px::k32},         {"24 plane", px::k24, px::k24},     {"32 plane from 24", px::k32, px::k24},
    {"8 plane from indices", {8, 3, 0}, px::k8}, {"8 plane 4 from indices", {8, 4, 2}, px::k8},
    {"16 plane from words", px::k16Wide, px::k16}, {"16 plane 4 from words", px::k16Wide4, px::k16},
    {"8 plane from wide", px::k8Wide, px::k8Wide},
};
// Pixels of one, two and four bytes, so a kernel must step by the view's pixel size and not by one
// byte. The sprite's alpha view and the alpha plane draw from this list separately and can differ.
const host::ImageFormat kAlphaFormats[] = {{8, 1, 0}, {8, 1, 3}, {16, 2, 0}, {32, 4, 1}};

int Between(std::mt19937& random, int lo, int hi) {
  return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1));
}

struct Frame {
  int spriteWidth, spriteHeight, colourWidth, colourHeight;
  int partWidth, partHeight;
  host::ImageFormat alphaFormat;
  bool interpolate, fullBytes;
  TurnFrame f;
  // Room for the bilinear gathers' packed copy: none, the alpha part's size, or a lane
  // short of it (the kernel must then read the views); its lanes start as noise.
  std::vector<Lane> packed;
  int packedRoom = -1;

  void OfferPackedRoom(std::mt19937& random) {
    if (packedRoom < 0) return;
    packed.resize(static_cast<std::size_t>(packedRoom) + 1);  // a lane past the room, for no read past it
    for (auto& l : packed) l = static_cast<Lane>(random());
    f.coverageLanes = packed.data();
    f.coverageLaneCount = packedRoom;
  }

  std::string Describe(const char* formats) const {
    std::ostringstream out;
    out << formats << (interpolate ? " bilinear" : " plain") << " sprite " << spriteWidth << "x" << spriteHeight
        << " colour " << colourWidth << "x" << colourHeight << " part " << partWidth << "x" << partHeight
        << " alpha bytes " << alphaFormat.bytesPerPixel << (fullBytes ? " full bytes" : "") << " start " << f.u
        << "," << f.v << " steps " << f.colStepU << "," << f.colStepV << " / " << f.rowStepU << "," << f.rowStepV
        << " level " << f.blendLevel << " opaque " << f.opaqueThreshold << " transparent " << f.transparentThreshold
        << " packed room " << packedRoom;
    return out.str();
  }
};

Frame RandomFrame(std::mt19937& random, const AngleTables& tables) {
  Frame d{};
  d.spriteWidth = random() % 4 == 0 ? Between(random, 1, 3) : Between(random, 1, 90);
  d.spriteHeight = random() % 4 == 0 ? Between(random, 1, 3) : Between(random, 1, 40);
  d.colourWidth = d.spriteWidth + (random() % 3 == 0 ? Between(random, 1, 3) : 0);
  d.colourHeight = d.spriteHeight + (random() % 3 == 0 ? Between(random, 1, 3) : 0);
  d.partWidth = random() % 3 == 0 ? Pick(random, {1, 3, 7, 8, 9, 63, 64, 65, 127, 128, 129}) : Between(random, 1, 160);
  d.partHeight = Between(random, 1, 6);
  d.alphaFormat = kAlphaFormats[random() % std::size(kAlphaFormats)];
  d.interpolate = random() % 2 == 0;
  d.fullBytes = random() % 3 == 0;
  const int area = d.spriteWidth * d.spriteHeight;
  d.packedRoom = Pick(random, {-1, area, area, area - 1});
  TurnFrame& f = d.f;
  const unsigned steps = random() % 6;
  if (steps < 4) {
    // A turn from the tables, as the effect makes it; flipped mirrors the column step.
    const int n = static_cast<int>(random() % kAngleSteps);
    const int m = TableIndex(n + kQuarterTurn);
    const int flip = steps == 0 ? -1 : 1;
    f.colStepU = flip * tables.cos[n];
    f.colStepV = flip * tables.sin[n];
    f.rowStepU = tables.cos[m];
    f.rowStepV = tables.sin[m];
  } else {
    const auto any = [&] { return Pick(random, {0, 1, -1, 255, -256, 70000, -70000, INT32_MAX, INT32_MIN, Between(random, -2000, 2000),
                                                static_cast<int>(random())}); };
    f.colStepU = any();
    f.colStepV = any();
    f.rowStepU = any();
    f.rowStepV = any();
  }
  const auto start = [&](int size) {
    if (random() % 5 == 0) return Pick(random, {INT32_MAX, INT32_MIN, INT32_MAX - 300, INT32_MIN + 300, -1, 0,
                                                static_cast<int>(random())});
    return Between(random, -2 * size * 256, 3 * size * 256);
  };
  f.u = start(d.spriteWidth);
  f.v = start(d.spriteHeight);
  f.blendLevel = Pick(random, {255, 255, 255, 254, 128, 1, 0, -1, 256, 1000, Between(random, 0, 255)});
  f.opaqueThreshold = Pick(random, {255, 255, 200, 1, 0, -3, 256, 400, INT32_MIN, Between(random, 0, 255)});
  f.transparentThreshold = Pick(random, {0, 0, 30, 254, 255, -1, -9, 300, INT32_MAX, Between(random, 0, 255)});
  return d;
}

// A destination part, its bytes random, bit 15 of words too.
void FillDestination(host::Image& image, std::mt19937& random) {
  px::Scramble(image, random);
  if (image.Format().bytesPerPixel == 2)
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) image.At(x, y)[1] |= static_cast<std::uint8_t>(random() & 0x80u);
}

class RotateKernelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    BuildRotateTables(tables);
  }
  // The ceiling is shared state that outlives the fixture, so it is put back here, where it runs
  // even after a failed test.
  void TearDown() override { LaneIsaCeiling() = LaneIsa::kAvx2; }

  // The sprite's views for a frame, filled.
  struct Sprite {
    // The frame keeps pointers to these two views, so a Sprite must live until the last kernel
    // call of its frame.
    Sprite(const Frame& d, const host::ImageFormat& colourFormat, std::mt19937& random)
        : colour(d.colourWidth, d.colourHeight, colourFormat), alpha(d.spriteWidth, d.spriteHeight, d.alphaFormat) {
      FillColour(colour, d.fullBytes, random);
      FillAlpha(alpha, random);
    }
    host::Image colour, alpha;
  };

  // Declared before palette, whose initializer asks it for its services: members are built in the
  // order of declaration.
  host::Host host;
  host::HostPalette palette{host.Services()};
  AngleTables tables{};
};

constexpr int kFrames = 3000;

TEST_F(RotateKernelsTest, SpanRendersMatchThePlainKernelsByteForByte) {
  std::mt19937 random(31337);
  for (int i = 0; i < kFrames && !HasFailure(); ++i) {
    Frame d = RandomFrame(random, tables);
    d.OfferPackedRoom(random);
    const TurnFormats& formats = kRenderFormats[random() % std::size(kRenderFormats)];
    Sprite sprite(d, formats.colour, random);
    d.f.colour = &sprite.colour.View();
    d.f.alpha = &sprite.alpha.View();
    d.f.palette = palette.Get();
    host::Image start(d.partWidth, d.partHeight, formats.destination);
    FillDestination(start, random);
    const std::string what = d.Describe(formats.name);

    const auto plain = SelectTurnKernel(d.interpolate, start.View(), sprite.colour.View(), palette.Get(), KernelPath::kPlain);
    const auto spans = SelectTurnKernel(d.interpolate, start.View(), sprite.colour.View(), palette.Get());
    ASSERT_NE(plain.kernel, nullptr) << what;
    ASSERT_NE(spans.kernel, nullptr) << what;
    host::Image expected(d.partWidth, d.partHeight, formats.destination);
    px::CopyPixels(start, expected);
    plain.kernel(d.f, expected.View());
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawn(d.partWidth, d.partHeight, formats.destination);
      px::CopyPixels(start, drawn);
      spans.kernel(d.f, drawn.View());
      EXPECT_EQ(FirstDifference(drawn, expected), "") << what << " isa " << static_cast<int>(isa);
      EXPECT_TRUE(drawn.Untouched()) << what;
    });
  }
}

TEST_F(RotateKernelsTest, SpanPlaneRendersMatchThePlainKernelsByteForByte) {
  std::mt19937 random(4242);
  for (int i = 0; i < kFrames && !HasFailure(); ++i) {
    Frame d = RandomFrame(random, tables);
    d.OfferPackedRoom(random);
    const TurnFormats& formats = kPlaneFormats[random() % std::size(kPlaneFormats)];
    Sprite sprite(d, formats.colour, random);
    d.f.colour = &sprite.colour.View();
    d.f.alpha = &sprite.alpha.View();
    d.f.palette = palette.Get();
    // The alpha plane may be of another size than the colour plane: they are walked over
    // the size they share.
    const int alphaWidth = d.partWidth + (random() % 4 == 0 ? Between(random, -d.partWidth + 1, 3) : 0);
    const host::ImageFormat alphaPlaneFormat = kAlphaFormats[random() % std::size(kAlphaFormats)];
    host::Image colourStart(d.partWidth, d.partHeight, formats.destination);
    host::Image alphaStart(alphaWidth, d.partHeight, alphaPlaneFormat);
    FillDestination(colourStart, random);
    FillDestination(alphaStart, random);
    const std::string what = d.Describe(formats.name) + " alpha plane width " + std::to_string(alphaWidth);

    const auto plain =
        SelectTurnPlaneKernel(d.interpolate, colourStart.View(), sprite.colour.View(), palette.Get(), KernelPath::kPlain);
    const auto spans = SelectTurnPlaneKernel(d.interpolate, colourStart.View(), sprite.colour.View(), palette.Get());
    ASSERT_NE(plain.kernel, nullptr) << what;
    ASSERT_NE(spans.kernel, nullptr) << what;
    host::Image colourExpected(d.partWidth, d.partHeight, formats.destination);
    host::Image alphaExpected(alphaWidth, d.partHeight, alphaPlaneFormat);
    px::CopyPixels(colourStart, colourExpected);
    px::CopyPixels(alphaStart, alphaExpected);
    plain.kernel(d.f, colourExpected.View(), alphaExpected.View());
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image colourDrawn(d.partWidth, d.partHeight, formats.destination);
      host::Image alphaDrawn(alphaWidth, d.partHeight, alphaPlaneFormat);
      px::CopyPixels(colourStart, colourDrawn);
      px::CopyPixels(alphaStart, alphaDrawn);
      spans.kernel(d.f, colourDrawn.View(), alphaDrawn.View());
      EXPECT_EQ(FirstDifference(colourDrawn, colourExpected), "") << what << " colour plane, isa " << static_cast<int>(isa);
      EXPECT_EQ(FirstDifference(alphaDrawn, alphaExpected), "") << what << " alpha plane, isa " << static_cast<int>(isa);
      EXPECT_TRUE(colourDrawn.Untouched() && alphaDrawn.Untouched()) << what;
    });
  }
}

}  // namespace
}  // namespace tessera::testing::differential
