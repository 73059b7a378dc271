// Mosaic drawn through the binary interface in every format key and family, compared with
// pixels computed here from the block grid and the compositing rules.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/format-tables.h"
#include "tests/support/module-fixture.h"
#include "tests/support/mosaic-reference.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = reference;
namespace grid_ref = mosaic_reference;

// Renders Mosaic once per format case and grid variation, then builds the expected stage pixel by
// pixel and compares the two buffers. The reference grid names the colour pixel each block shows,
// SampleOf brings that pixel to the stage's precision, and ref::Composite blends it over a copy of
// the stage saved before rendering. Renders of one variation share an instance because the sample
// position advances with each of them, so the stage is restored in between and the last result is
// the one compared. A separate test fixes how 16-bit words are stored.
struct FormatCase {
  const char* name;
  host::ImageFormat stage;
  host::ImageFormat colour;
  ref::Family family;
  bool drawn;  // false: the key has no kernel and the stage stays as it was
};
// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The inverse table has 32 steps per channel, so each 8-bit channel is cut to its top five bits: r
// 255, g 0, b 8 reads entry 31 * 1024 + 0 + 1 = 31745. Channels already reduced to five bits would
// land on the wrong entry.
int NearestIndex(const InversePalette& palette, ref::Channels c) {
  return palette.inverseTable[(c.r >> 3) * 1024 + (c.g >> 3) * 32 + (c.b >> 3)];
}

// What a block shows: the sampled pixel in the stage's precision, and the index an
// unblended 8-bit pixel takes.
struct Sampled {
  ref::Channels c;
  // This is -1 when the stage is not 8-bit, which keeps the composited pixel from being
  // overwritten with an index.
  int index;
};

// The result depends on both formats. An 8-bit stage needs a palette index next to the channels;
// the other stages need the channels alone.
Sampled SampleOf(const host::Image& colour, int x, int y, const host::ImageFormat& stage,
                 const InversePalette& palette) {
  const std::uint8_t* p = colour.At(x, y);
  const int bytes = colour.Format().bytesPerPixel;
  // Bytes are stored blue, green, red. For a 1-byte or 2-byte colour view this value means
  // nothing, and the branches for those formats do not use it.
  const ref::Channels wide{p[2], p[1], p[0]};
  if (stage.bytesPerPixel == 1) {
    if (bytes == 1) return {ref::ReadPixel(colour, x, y, palette), p[0]};
    return {wide, bytes >= 4 ? p[3] : NearestIndex(palette, wide)};  // no fourth byte: nearest
  }
  // Three- and four-byte colour for a 16-bit stage carries each channel in the low five bits of
  // its byte, so the value is masked and not shifted: 40 becomes 8.
  if (stage.bytesPerPixel == 2 && bytes >= 3) return {{wide.r & 31, wide.g & 31, wide.b & 31}, -1};
  return {ref::ReadPixel(colour, x, y, palette), -1};
}

// True when the family writes the colour unblended.
bool Unblended(int a, const ref::Compositing& k) {
  // A level below 255 blends every pixel. At 255 the whole-sprite family asks for alpha 255
  // exactly, while the others go by the thresholds: with opaque 128 and transparent 127, alpha 128
  // is written unblended and 127 is not.
  if (k.level != 255) return false;
  return k.family == ref::Family::kWholeSprite ? a == 255 : a > k.transparent && a >= k.opaque;
}

struct Variation {
  int blockW, blockH;
  int renders;  // the sample pixel moves once per render: the counter ends at renders mod cells
  int level, opaque, transparent;
  Rect update;  // the stage is the sprite's size, so stage and sprite coordinates agree
};

// The centre is (6, 4), so 4 x 4 blocks start at columns -2, 2, 6 and 10: the left and the right
// edge each cut a block.
constexpr int kWidth = 13, kHeight = 9;

class MosaicRenderTest : public ModuleTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(MosaicRenderTest, MatchesTheReferenceAcrossGridsOffsetsAndUpdates) {
  const FormatCase& fc = GetParam();
  const Rect whole(0, 0, kWidth, kHeight);
  // The grids run from 1 x 1, where each pixel shows itself, to blocks wider than the sprite.
  // Level 254 rules out unblended pixels, and the thresholds 128 and 127 leave no alpha between
  // opaque and transparent.
  const Variation variations[] = {
      {1, 1, 1, 255, 255, 0, whole},           {4, 4, 1, 255, 255, 0, whole},
      {3, 2, 5, 200, 230, 20, Rect(2, 1, 11, 8)}, {5, 7, 9, 254, 255, 0, whole},
      {20, 3, 2, 255, 128, 127, whole},        {2, 5, 3, 255, 255, 0, Rect(5, 3, 6, 9)},
  };
  // The fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 random(2024);
  for (const Variation& v : variations) {
    SCOPED_TRACE(::testing::Message() << fc.name << ", blocks " << v.blockW << "x" << v.blockH << ", update "
                                    << v.update.left << "," << v.update.top);
    auto& mosaic = Make("mosaic");
    RenderSetup s(host, kWidth, kHeight, fc.stage, fc.colour);
    ref::Scramble(s.colour, random);
    ref::Scramble(s.destination, random);
    ref::ScrambleAlpha(s.alpha, random);
    s.blendLevel = v.level;
    s.record.opaqueThreshold = v.opaque;
    s.record.transparentThreshold = v.transparent;
    s.copyFlag = fc.family == ref::Family::kCopy;
    s.useRuns = fc.family == ref::Family::kWholeSprite;
    // This string ends one property and begins the next: blocks of 3 x 2 give "3, #yResolution:
    // 2".
    const std::string sizes = std::to_string(v.blockW) + ", #yResolution: " + std::to_string(v.blockH);
    // The start sizes equal the resolutions, so the blocks keep their size while the running
    // animation and changeColorFlag move the sample pixel.
    ASSERT_EQ(mosaic.SetParams(Lingo("[#animMode: #infinite, #numFrames: 50, #changeColorFlag: 1, #startXRes: " +
                                     std::to_string(v.blockW) + ", #startYRes: " + std::to_string(v.blockH) +
                                     ", #xResolution: " + sizes + "]"))
                  .error,
              kOk);

    host::Image before(kWidth, kHeight, fc.stage);
    ref::CopyPixels(s.destination, before);
    for (int i = 0; i < v.renders; ++i) {
      // Without this copy, blended pixels would build up from one render to the next; with it,
      // just the sample position differs.
      ref::CopyPixels(before, s.destination);
      s.update = v.update;
      ASSERT_EQ(s.Render(mosaic), kOk);
    }

    const InversePalette& palette = *s.palette.Get();
    // The counter walks a block's cells row by row: 5 renders of a 3 x 2 block leave it at 5,
    // which is offset 5 % 3 = 2 across and 5 / 3 = 1 down.
    const int counter = v.renders % (v.blockW * v.blockH);
    const grid_ref::Grid grid{kWidth, kHeight, v.blockW, v.blockH, counter % v.blockW, counter / v.blockW};
    // The whole-sprite family needs the run list and the whole sprite; a part is per-pixel.
    ref::Family family = fc.family;
    if (family == ref::Family::kWholeSprite && !v.update.Equals(whole)) family = ref::Family::kPerPixel;
    const ref::Compositing k{family, v.level, v.opaque, v.transparent};
    host::Image expected(kWidth, kHeight, fc.stage);
    // Pixels outside the update, and the whole stage for a key that is not drawn, must stay as
    // they were, so the expected image starts from the saved stage.
    ref::CopyPixels(before, expected);
    if (fc.drawn) {
      // For 4 x 4 blocks over the whole width, columns 0-1 show column 0, 2-5 show 2, 6-9 show 6
      // and 10-12 show 10. The offset of 1 is lost because the left edge cuts the first block.
      const std::vector<int> columns = grid_ref::SampledColumns(grid, v.update.left, v.update.width);
      for (int y = v.update.top; y < v.update.bottom; ++y) {
        const int row = grid_ref::SampledRow(grid, y);
        for (int x = v.update.left; x < v.update.right; ++x) {
          const Sampled sample = SampleOf(s.colour, columns[static_cast<std::size_t>(x - v.update.left)], row,
                                          fc.stage, palette);
          // Alpha is read at the stage pixel and not at the sampled one, so the sprite keeps its
          // fine outline while its colour turns into blocks.
          const int a = s.alpha.At(x, y)[0];
          ref::Composite(expected, x, y, sample.c, a, k, palette);
          // An unblended 8-bit pixel takes the sample's own index.
          if (sample.index >= 0 && Unblended(a, k)) expected.At(x, y)[0] = static_cast<std::uint8_t>(sample.index);
        }
      }
    }
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
    EXPECT_TRUE(s.colour.Untouched());
  }
}

using ref::k16;
using ref::k16Wide;
using ref::k16Wide4;
using ref::k24;
using ref::k32;
using ref::k8;
using ref::k8Wide;
using ref::k8Wide4;
constexpr ref::Family kPP = ref::Family::kPerPixel, kWS = ref::Family::kWholeSprite, kCopy = ref::Family::kCopy;

// Every key Mosaic draws (the table the differential suite draws too), then keys without an
// entry and copies into views too narrow for three bytes.
std::vector<FormatCase> EveryKey() {
  std::vector<FormatCase> cases;
  for (const ref::FormatCase& f : ref::MosaicFormatCases())
    cases.push_back({f.name, f.stage, f.colour, f.family, true});
  cases.insert(cases.end(), {
                                FormatCase{"0x60 8-bit colour onto 32", k32, k8, kPP, false},
                                FormatCase{"0x58 words onto 24", k24, k16, kWS, false},
                                FormatCase{"0xD0 outside the copy family", k16Wide, k16Wide, kPP, false},
                                FormatCase{"0xC8 outside the copy family", k8Wide, k8Wide4, kWS, false},
                                FormatCase{"0x08 copy into one byte", k8, k8, kCopy, false},
                                FormatCase{"0x90 copy into two bytes", k16, k16Wide, kCopy, false},
                                FormatCase{"0x48 outside the copy family", k8Wide, k8, kPP, false},
                            });
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKey, MosaicRenderTest, ::testing::ValuesIn(EveryKey()));

using MosaicWordTest = ModuleTest;

TEST_F(MosaicWordTest, WordsAreWrittenWithBit15Clear) {
  auto& mosaic = Make("mosaic");
  RenderSetup s(host, 4, 2, k16, k16);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      // Every colour word is 0xffff, so the result does not depend on which pixel a block samples,
      // and bit 15 is set in the source.
      s.colour.At(x, y)[0] = 0xff;
      s.colour.At(x, y)[1] = 0xff;
      s.alpha.At(x, y)[0] = 255;
    }
  ASSERT_EQ(mosaic.SetParams(Lingo("[#xResolution: 2, #yResolution: 2]")).error, kOk);
  ASSERT_EQ(s.Render(mosaic), kOk);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      // The low byte is stored first: five bits for each of three channels make 0x7fff, which is
      // 0xff followed by 0x7f.
      EXPECT_EQ(s.destination.At(x, y)[0], 0xff);
      EXPECT_EQ(s.destination.At(x, y)[1], 0x7f) << "bit 15 is not a colour bit";
    }
}

}  // namespace
}  // namespace tessera::testing
