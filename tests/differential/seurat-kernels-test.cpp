// Seurat's dot kernels (rows of the layers gathered once, carriers listed a batch at a
// time, dots written as runs) against a plain painting written here: every pixel in turn,
// the layers' cells by the closed formula, each dot pixel written through the reference
// pixel writers. Over seeded random frames: every format pair and colour plane, every dot
// shape, hostile widths, rows past the map's height, thresholds at and beyond their ends,
// maps from sparse to full (many dots to a batch), layer counts and phases of any kind; the
// rows of 4-byte pixels both dot by dot and a row at a time on every instruction set.
#include "effects/texture/seurat-kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "effects/texture/plasma-layers.h"
#include "effects/texture/plasma-texture.h"
#include "effects/texture/seurat-dot-lanes.h"
#include "effects/texture/seurat-dots.h"
#include "host/host.h"
#include "host/palette.h"
#include "tests/differential/each-instruction-set.h"
#include "tests/differential/random-draws.h"
#include "tests/effects/plasma-test-support.h"
#include "tests/support/format-tables.h"
#include "tests/support/plasma-reference.h"

namespace tessera::testing::differential {
namespace {

namespace px = reference;
namespace ref = plasma_reference;

constexpr int kMargin = 2;  // room for the dots around the parts: they reach 1 left and up, 2 right and down

struct DotFormat {
  const char* name;
  host::ImageFormat stage;  // the destination, or the colour plane
  host::ImageFormat colour;
  bool planes;
};

std::vector<DotFormat> DotFormats() {
  std::vector<DotFormat> formats;
  for (const px::FormatCase& c : px::RecolourFormatCases())
    if (c.family == px::Family::kPerPixel) formats.push_back({c.name, c.stage, c.colour, false});
  for (const px::FormatCase& c : px::RecolourFormatCases())
    if (c.family == px::Family::kCopy) formats.push_back({c.name, c.stage, c.colour, true});
  return formats;
}

struct DotDraw {
  DotFormat format;
  int width, height, radius, transparent, layers;
  int mapDensity;  // 0: the committed map; else the percentage of cells set
  std::string Describe() const {
    std::ostringstream out;
    out << format.name << (format.planes ? " planes " : " ") << width << "x" << height << " radius " << radius
        << " transparent " << transparent << " layers " << layers << " map density " << mapDensity;
    return out.str();
  }
};

DotDraw RandomDotDraw(std::mt19937& random, const std::vector<DotFormat>& formats) {
  DotDraw d{};
  d.format = formats[random() % formats.size()];
  d.width = random() % 3 == 0 ? Pick(random, {1, 2, 15, 16, 17, 31, 33, 319, 320, 321, 400, 700})
                              : 1 + static_cast<int>(random() % 90);
  d.height = 1 + static_cast<int>(random() % 5);
  if (random() % 8 == 0) {
    d.width = 1 + static_cast<int>(random() % 24);
    d.height = Pick(random, {199, 200, 201, 402});
  }
  d.radius = Pick(random, {-4, 1, 2, 3, 3, 9});
  d.transparent = Pick(random, {0, 0, -1, -7, 1, 128, 254, 255, 300, static_cast<int>(random() % 256)});
  d.layers = Pick(random, {0, 1, 4, 4, 9, static_cast<int>(random() % 20)});
  d.mapDensity = Pick(random, {0, 0, 0, 5, 50, 100});
  return d;
}

class SeuratKernelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    ASSERT_EQ(committedMap.size(), static_cast<std::size_t>(kPlasmaMapCells));
    FillPlasmaCosTable(texture.cos);
    ClearPlasmaLayers(texture.layers);
    texture.rows = table.data();
  }
  void TearDown() override { ReleasePlasmaLayers(texture.layers, &allocator.iface); }

  void Check(const DotDraw& d, std::mt19937& random) {
    ASSERT_EQ(SeedPlasmaLayers(texture.layers, d.layers, &allocator.iface), kOk);
    ref::Layers expectedLayers;
    for (int j = 0; j < 2 * d.layers; ++j) {
      texture.layers.phases[j] = static_cast<float>(static_cast<int>(random() % 4001) - 2000) / 4.0f;
      expectedLayers.phases.push_back(texture.layers.phases[j]);
    }
    std::vector<std::uint8_t> map = committedMap;
    if (d.mapDensity != 0)
      for (std::uint8_t& cell : map)
        cell = static_cast<int>(random() % 100) < d.mapDensity ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
    texture.cells = map.data();

    const int w = d.width, h = d.height;
    host::Image colour(w, h, d.format.colour);
    host::Image alpha(w, h, host::ImageFormat{8, 1, static_cast<std::int32_t>(random() % 3)});
    host::Image stage(w + 2 * kMargin, h + 2 * kMargin, d.format.stage);
    host::Image marks(w + 2 * kMargin, h + 2 * kMargin, host::ImageFormat{8, 1, 0});
    host::Image expected(w + 2 * kMargin, h + 2 * kMargin, d.format.stage);
    host::Image expectedMarks(w + 2 * kMargin, h + 2 * kMargin, host::ImageFormat{8, 1, 0});
    FillColour(colour, random() % 3 == 0, random);
    FillAlpha(alpha, random);
    px::Scramble(stage, random);
    px::Scramble(marks, random);
    px::CopyPixels(stage, expected);
    px::CopyPixels(marks, expectedMarks);

    // The plain painting, pixel after pixel.
    const InversePalette& pal = *palette.Get();
    const DotShape& shape = DotShapeFor(d.radius);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (alpha.At(x, y)[0] <= d.transparent) continue;
        bool set = false;
        for (int i = 0; i < d.layers; ++i)
          set = set || map[static_cast<std::size_t>(ref::Cell(expectedLayers, i, w, h, x, y))] != 0;
        if (!set) continue;
        const px::Channels c = px::ReadPixel(colour, x, y, pal);
        for (int i = 0; i < shape.count; ++i) {
          const int dx = kMargin + x + shape.pixels[i].h, dy = kMargin + y + shape.pixels[i].v;
          px::WritePixel(expected, dx, dy, c, pal);
          if (d.format.planes) expectedMarks.At(dx, dy)[0] = 255;
        }
      }

    const Rect inner(kMargin, kMargin, kMargin + w, kMargin + h);
    const DotKernelRow choice = d.format.planes ? SelectPlaneDotKernel(colour.View(), stage.View(), palette.Get())
                                                   : SelectDotKernel(colour.View(), stage.View(), palette.Get());
    ASSERT_NE(choice.kernel, nullptr) << d.Describe();
    // Every dot on its own (no rows of lanes), then a row at a time on every instruction set
    // (frames of 4-byte pixels; the others paint their dots one by one all the same), each
    // from the same scrambled stage and the layers placed anew.
    host::Image scrambled(w + 2 * kMargin, h + 2 * kMargin, d.format.stage);
    host::Image scrambledMarks(w + 2 * kMargin, h + 2 * kMargin, host::ImageFormat{8, 1, 0});
    px::CopyPixels(stage, scrambled);
    px::CopyPixels(marks, scrambledMarks);
    std::vector<Lane> laneRows(static_cast<std::size_t>(DotLaneRowsBytes(w)) / sizeof(Lane));
    const auto draw = [&](Lane* rows, const std::string& how) {
      px::CopyPixels(scrambled, stage);
      px::CopyPixels(scrambledMarks, marks);
      PixelView part(stage.View(), inner);
      PixelView marksPart(marks.View(), inner);
      choice.kernel({&part, &colour.View(), &alpha.View(), d.format.planes ? &marksPart : nullptr, palette.Get(),
                     d.transparent, &shape, &texture, rows});
      EXPECT_EQ(FirstDifference(stage, expected), "") << d.Describe() << how;
      EXPECT_EQ(FirstDifference(marks, expectedMarks), "") << d.Describe() << how;
      EXPECT_TRUE(stage.Untouched()) << d.Describe() << how;
      EXPECT_TRUE(marks.Untouched()) << d.Describe() << how;
    };
    draw(nullptr, " dot by dot");
    ForEachInstructionSet([&](LaneIsa isa) {
      // Rows of lanes left from another frame must not show.
      for (Lane& lane : laneRows) lane = static_cast<Lane>(random());
      draw(laneRows.data(), " row by row, instruction set " + std::to_string(static_cast<int>(isa)));
    });
  }

  host::Host host;
  host::HostPalette palette{host.Services()};
  PlasmaTestAllocator allocator;
  std::vector<std::uint8_t> committedMap = ref::CommittedMap();
  std::vector<std::uint8_t> table = std::vector<std::uint8_t>(kPlasmaRowTableBytes);
  PlasmaTexture texture{};
};

TEST_F(SeuratKernelsTest, DotKernelsMatchThePlainPaintingByteForByte) {
  std::mt19937 random(1853);
  const std::vector<DotFormat> formats = DotFormats();
  constexpr int kDraws = 1200;
  for (int i = 0; i < kDraws && !HasFailure(); ++i) Check(RandomDotDraw(random, formats), random);
}

// A colour view inside the destination's own pixels (a host may hand one image as both): a
// row drawn late would read what earlier dots painted, so such frames paint their dots one
// by one, in order, with rows of lanes or without.
TEST_F(SeuratKernelsTest, AColourViewInTheDestinationsPixelsPaintsDotByDot) {
  std::mt19937 random(2903);
  const host::ImageFormat lanes{32, 4, 0};
  constexpr int kDraws = 60;
  for (int i = 0; i < kDraws && !HasFailure(); ++i) {
    const int w = 1 + static_cast<int>(random() % 40), h = 1 + static_cast<int>(random() % 6);
    const int layers = Pick(random, {1, 4, 9});
    ASSERT_EQ(SeedPlasmaLayers(texture.layers, layers, &allocator.iface), kOk);
    for (int j = 0; j < 2 * layers; ++j) texture.layers.phases[j] = static_cast<float>(random() % 256);
    texture.cells = committedMap.data();
    const DotShape& shape = DotShapeFor(Pick(random, {1, 2, 3}));
    host::Image alpha(w, h, host::ImageFormat{8, 1, 0});
    FillAlpha(alpha, random);
    host::Image dotByDot(w + 2 * kMargin, h + 2 * kMargin, lanes);
    host::Image rowByRow(w + 2 * kMargin, h + 2 * kMargin, lanes);
    px::Scramble(dotByDot, random);
    px::CopyPixels(dotByDot, rowByRow);
    // The colour a pixel or two off the part, so that dots paint over pixels still to be read.
    const int dx = static_cast<int>(random() % 3) - 1, dy = static_cast<int>(random() % 3) - 1;
    const Rect inner(kMargin, kMargin, kMargin + w, kMargin + h);
    const Rect shifted(kMargin + dx, kMargin + dy, kMargin + dx + w, kMargin + dy + h);
    std::vector<Lane> laneRows(static_cast<std::size_t>(DotLaneRowsBytes(w)) / sizeof(Lane));
    for (host::Image* stage : {&dotByDot, &rowByRow}) {
      PixelView part(stage->View(), inner);
      PixelView colour(stage->View(), shifted);
      const DotKernelRow choice = SelectDotKernel(colour, stage->View(), palette.Get());
      ASSERT_NE(choice.kernel, nullptr);
      choice.kernel({&part, &colour, &alpha.View(), nullptr, palette.Get(), 0, &shape, &texture,
                     stage == &rowByRow ? laneRows.data() : nullptr});
    }
    EXPECT_EQ(FirstDifference(rowByRow, dotByDot), "") << w << "x" << h << " offset " << dx << "," << dy;
  }
}

}  // namespace
}  // namespace tessera::testing::differential
