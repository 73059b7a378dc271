// Snow's row rule (noise gathered a row at a time, span walkers with lane bodies) against
// its plain rule (the layers walked pixel by pixel, plain walkers) over seeded random
// frames: layer counts up to the 16-bit bound, any phases, regions inside larger sprites,
// maps of any bytes, every strength and fixed colouring, every format and family, hostile
// widths, rows past the map's height, levels and thresholds at and beyond their ends, and
// every instruction set the processor has. Bytes, guards and the chroma register must agree.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compositing/kernel-dispatch.h"
#include "effects/texture/plasma-layers.h"
#include "effects/texture/plasma-walk.h"
#include "effects/texture/snow-noise-rule.h"
#include "effects/texture/snow-row-rule.h"
#include "host/host.h"
#include "host/palette.h"
#include "tests/differential/random-draws.h"
#include "tests/differential/recolour-reference.h"
#include "tests/effects/plasma-test-support.h"
#include "tests/support/format-tables.h"
#include "tests/support/plasma-reference.h"

namespace tessera::testing::differential {
namespace {

struct SnowDraw {
  px::FormatCase format;
  int width, height;
  int level, opaque, transparent;
  bool hostileRuns, fullWideBytes, anyBytesMap;
  int layers, shift, chromaBits;
  int spriteLeft, spriteTop, spriteWidth, spriteHeight;  // the sprite around the region

  std::string Describe() const {
    std::ostringstream out;
    out << format.name << " " << width << "x" << height << " level " << level << " opaque " << opaque << " transparent "
        << transparent << (hostileRuns ? " hostile runs" : "") << (fullWideBytes ? " full wide bytes" : "")
        << (anyBytesMap ? " map of any bytes" : "") << " layers " << layers << " shift " << shift << " chroma bits "
        << chromaBits << " sprite " << spriteLeft << "," << spriteTop << " " << spriteWidth << "x" << spriteHeight;
    return out.str();
  }
};

SnowDraw RandomSnowDraw(std::mt19937& random, const std::vector<px::FormatCase>& formats) {
  SnowDraw d{};
  d.format = formats[random() % formats.size()];
  // Widths around the vectors, the spans and the map's period; tall draws reuse the rows.
  d.width = random() % 3 == 0
                ? Pick(random, {1, 3, 7, 8, 9, 63, 64, 65, 255, 256, 257, 319, 320, 321, 383, 384, 385, 700})
                : 1 + static_cast<int>(random() % 150);
  d.height = 1 + static_cast<int>(random() % 4);
  if (random() % 6 == 0) {
    d.width = 1 + static_cast<int>(random() % 40);
    d.height = Pick(random, {199, 200, 201, 401});
  }
  const bool unpacked = d.format.stage.bytesPerPixel >= 3;
  d.level = unpacked ? Pick(random, {255, 255, 254, 128, 1, 0, 256, 300, -5, static_cast<int>(random() % 256)})
                     : Pick(random, {255, 255, 254, 128, 1, 0, static_cast<int>(random() % 256)});
  d.opaque = Pick(random, {255, 255, 200, 1, 0, -3, 256, 400, static_cast<int>(random() % 256)});
  d.transparent = Pick(random, {0, 0, 30, 254, 255, -1, -9, 300, static_cast<int>(random() % 256)});
  d.hostileRuns = random() % 4 == 0;
  d.fullWideBytes = unpacked && random() % 3 == 0;
  d.anyBytesMap = random() % 3 == 0;
  d.layers = Pick(random, {0, 1, 4, 4, 16, kPlasmaRowSumLayers, static_cast<int>(random() % 12)});
  d.shift = static_cast<int>(random() % 7);
  d.chromaBits = Pick(random, {0, 0, 7, static_cast<int>(random() % 8), static_cast<int>(random()) - 1000});
  d.spriteWidth = d.width + Pick(random, {0, 0, 1, 37, 500});
  d.spriteHeight = d.height + Pick(random, {0, 0, 1, 210});
  d.spriteLeft = -static_cast<int>(random() % static_cast<unsigned>(d.spriteWidth - d.width + 1));
  d.spriteTop = -static_cast<int>(random() % static_cast<unsigned>(d.spriteHeight - d.height + 1));
  return d;
}

class SnowKernelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    ASSERT_EQ(committedMap.size(), static_cast<std::size_t>(kPlasmaMapCells));
    FillPlasmaCosTable(cos);
    ClearPlasmaLayers(layers);
  }
  void TearDown() override {
    LaneIsaCeiling() = LaneIsa::kAvx2;
    ReleasePlasmaLayers(layers, &allocator.iface);
  }

  // The layers at the region's top-left pixel, as Snow places them before its kernel.
  void Place(const SnowDraw& d) {
    PixelView region(0, 0, d.width, d.height);
    region.wholeImage = Rect(d.spriteLeft, d.spriteTop, d.spriteLeft + d.spriteWidth, d.spriteTop + d.spriteHeight);
    PlacePlasmaLayers(layers, cos, region);
  }

  void Check(const SnowDraw& d, std::mt19937& random) {
    ASSERT_EQ(SeedPlasmaLayers(layers, d.layers, &allocator.iface), kOk);
    for (int j = 0; j < 2 * d.layers; ++j)
      layers.phases[j] = static_cast<float>(static_cast<int>(random() % 4001) - 2000) / 4.0f;
    std::vector<std::uint8_t> map = committedMap;
    if (d.anyBytesMap)
      for (std::uint8_t& cell : map) cell = random() % 2 == 0 ? 0 : static_cast<std::uint8_t>(random());

    DrawImages images(d.width, d.height, d.format.stage, d.format.colour, d.fullWideBytes, random);
    // Named references, not a structured binding: the lambdas below capture them.
    host::Image& colour = images.colour;
    host::Image& alpha = images.alpha;
    host::Image& stage = images.stage;
    host::Image& expected = images.expected;
    const std::vector<std::uint16_t> runs = RunsOf(alpha, d.hostileRuns, random);
    const Family family = d.format.family == px::Family::kCopy          ? Family::kCopy
                          : d.format.family == px::Family::kWholeSprite ? Family::kWholeSprite
                                                                        : Family::kPerPixel;
    const auto args = [&](host::Image& out) {
      return KernelArgs{&out.View(), &images.colour.View(), &images.alpha.View(), runs.data(), palette.Get(), d.level,
                        d.opaque,    d.transparent};
    };

    std::int32_t plainBits = d.chromaBits;
    Place(d);
    const SnowFrame plain{map.data(), &layers, d.shift, &plainBits, 0, d.width, table.data()};
    const auto plainKernel =
        RecolourKernels<SnowNoiseRule, SnowFrame>::Select(family, colour.View(), stage.View(), palette.Get());
    ASSERT_NE(plainKernel.kernel, nullptr) << d.Describe();
    plainKernel.kernel(args(expected), plain);

    const auto rowKernel =
        RecolourKernels<SnowRowRule, SnowFrame>::Select(family, colour.View(), stage.View(), palette.Get());
    ASSERT_NE(rowKernel.kernel, nullptr) << d.Describe();
    ForEachInstructionSet([&](LaneIsa isa) {
      host::Image drawn(d.width, d.height, d.format.stage);
      px::CopyPixels(stage, drawn);
      std::int32_t rowBits = d.chromaBits;
      Place(d);
      const SnowFrame rows{map.data(), &layers, d.shift, &rowBits, 0, d.width, table.data()};
      ASSERT_TRUE(SnowRowRuleFits(rows)) << d.Describe();
      rowKernel.kernel(args(drawn), rows);
      EXPECT_EQ(FirstDifference(drawn, expected), "")
          << d.Describe() << " with instruction set " << static_cast<int>(isa);
      EXPECT_TRUE(drawn.Untouched()) << d.Describe();
      EXPECT_EQ(rowBits, plainBits) << d.Describe();
    });
  }

  host::Host host;
  host::HostPalette palette{host.Services()};
  PlasmaTestAllocator allocator;
  std::vector<std::uint8_t> committedMap = plasma_reference::CommittedMap();
  // One buffer serves all the draws and is not cleared between them, so a run may find bytes of an
  // earlier one in it.
  std::vector<std::uint8_t> table = std::vector<std::uint8_t>(kPlasmaRowTableBytes);
  std::int32_t cos[kPlasmaCosEntries] = {};
  PlasmaLayers layers{};
};

TEST_F(SnowKernelsTest, RowRuleMatchesThePlainRuleByteForByte) {
  std::mt19937 random(20261223);
  const std::vector<px::FormatCase> formats = px::RecolourFormatCases();
  constexpr int kDraws = 1500;
  for (int i = 0; i < kDraws && !HasFailure(); ++i) Check(RandomSnowDraw(random, formats), random);
}

// Nothing is drawn here; only the choice between the rules is tested, at the layer limit, one
// above it, and with a nonzero mask.
TEST_F(SnowKernelsTest, RandomColouringAndWideSumsKeepThePlainRule) {
  std::int32_t bits = 0;
  const auto frame = [&](std::int32_t mask, std::int32_t count) {
    // Sets the count without seeding any phases, which is enough for the fit test but not for a
    // kernel. The layers are shared, so a frame is valid only until the next call.
    layers.count = count;
    return SnowFrame{committedMap.data(), &layers, 2, &bits, mask, 8, table.data()};
  };
  EXPECT_TRUE(SnowRowRuleFits(frame(0, kPlasmaRowSumLayers)));
  EXPECT_FALSE(SnowRowRuleFits(frame(0, kPlasmaRowSumLayers + 1)));
  EXPECT_FALSE(SnowRowRuleFits(frame(0xffff, 4)));
  // TearDown releases these layers. None were seeded in this test, so the count must not still
  // claim four.
  layers.count = 0;
}

}  // namespace
}  // namespace tessera::testing::differential
