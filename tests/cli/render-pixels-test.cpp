// `tessera render rgb` with a static shift: the frames it writes, at every depth and view
// width, by every compositing family, against pixels worked out in rgb-reference.h.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/png-io.h"
#include "tests/cli/rgb-reference.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

using rgb::Colour;
using rgb::Compositing;
using rgb::Family;
using rgb::Formats;

constexpr int kSpriteWidth = 5;
constexpr int kSpriteHeight = 3;
// The reference takes kShift and the tool takes kShiftProps, so the two must state the same
// numbers.
const rgb::Shift kShift{40, -20, 10};
const char* const kShiftProps = "[#redShift: 40, #greenShift: -20, #blueShift: 10]";

// Opaque, translucent and transparent pixels, with channels that the shift clamps.
const int kAlpha[kSpriteHeight][kSpriteWidth] = {
    {0, 255, 128, 64, 255},
    {1, 254, 0, 200, 255},
    {30, 255, 255, 100, 0},
};

// Arbitrary strides through each channel, so that neighbouring pixels differ.
Colour SpriteColour(int x, int y) { return {(x * 61 + y * 97 + 230) % 256, (x * 37 + y * 11 + 5) % 256, (x * 83 + y * 29 + 120) % 256}; }
// The remainders keep each channel within a byte, so the casts in Picture lose nothing. Pixel (0,
// 0) is (20, 200, 60) and its right neighbour (65, 34, 77).
Colour StageColour(int x, int y) { return {(x * 45 + y * 70 + 20) % 256, (x * 90 + y * 13 + 200) % 256, (x * 17 + y * 53 + 60) % 256}; }

// With alpha, the size must not exceed the sprite's, since kAlpha is indexed by the same x and y;
// without it every pixel is opaque.
Png Picture(int width, int height, Colour (*colour)(int, int), bool withAlpha) {
  Png png;
  png.width = width;
  png.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Colour c = colour(x, y);
      png.rgba.insert(png.rgba.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                       static_cast<std::uint8_t>(c.b),
                                       static_cast<std::uint8_t>(withAlpha ? kAlpha[y][x] : 255)});
    }
  return png;
}

// Each test gets a folder of its own with a fresh sprite and stage, and the default palette for
// working out 8-bit views.
class RenderPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WritePng(folder.File("sprite.png"), Picture(kSpriteWidth, kSpriteHeight, &SpriteColour, true), 4));
    // The stage goes out as RGB, so its file has no alpha channel.
    ASSERT_TRUE(WritePng(folder.File("stage.png"), Picture(kSpriteWidth, kSpriteHeight, &StageColour, false), 3));
  }

  // Renders with the sprite and the stage files and the extra options; the frame it wrote.
  Png Render(std::vector<std::string> extra) {
    // The file names are relative because the tool runs inside the scratch folder. If out.png is
    // missing the result has width 0, which the callers' size checks catch before they read a
    // pixel.
    std::vector<std::string> args = {"render", "rgb", "--sprite", "sprite.png", "--props", kShiftProps,
                                     "--out", "out.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun run = RunTessera(args, folder.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    return ReadPngFile(folder.File("out.png"));
  }

  ScratchFolder folder;
  rgb::Palette palette;
};

// One render told twice: formats and compositing go to the reference, while options holds the
// flags that ask the tool for the same compositing. A change to one side needs the matching change
// to the other. The format flags come from FormatOptions and do not belong in options.
struct DepthCase {
  const char* name;
  Formats formats;
  Compositing compositing;
  std::vector<std::string> options;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> FormatOptions(const Formats& f) {
  std::vector<std::string> options = {"--depth", std::to_string(f.depth)};
  if (f.wideColour) options.push_back("--wide-colour");
  if (f.wideStage) options.push_back("--wide-stage");
  return options;
}

const Compositing kWhole{Family::kWholeSprite};

// The numbers after a family are level, opaque and transparent. With 255, 200, 40 an alpha of 30
// leaves the stage, 200 gives the plain shifted colour and 128 mixes the two. With level 100 an
// alpha of 128 weighs (128 * 100) >> 8 = 50. In copy_threshold the sprite's alpha of 64 sits right
// on the limit and so leaves the stage alone.
const DepthCase kDepthCases[] = {
    {"depth32", {32, false, false}, kWhole, {}},
    {"depth24", {24, false, false}, kWhole, {}},
    {"depth16", {16, false, false}, kWhole, {}},
    {"depth8", {8, false, false}, kWhole, {}},
    {"depth32_wide_colour", {32, true, false}, kWhole, {}},
    {"depth16_wide_colour", {16, true, false}, kWhole, {}},
    {"depth8_wide_colour", {8, true, false}, kWhole, {}},
    {"depth16_wide_stage", {16, false, true}, kWhole, {}},
    {"depth24_wide_stage", {24, false, true}, kWhole, {}},
    {"depth8_wide_stage", {8, false, true}, kWhole, {}},
    {"depth16_wide_both", {16, true, true}, kWhole, {}},
    {"per_pixel_thresholds", {32, false, false}, {Family::kPerPixel, 255, 200, 40},
     {"--no-runs", "--opaque", "200", "--transparent", "40"}},
    {"per_pixel_thresholds_depth8", {8, false, false}, {Family::kPerPixel, 255, 200, 40},
     {"--no-runs", "--opaque", "200", "--transparent", "40"}},
    {"per_pixel_blend_depth16", {16, false, false}, {Family::kPerPixel, 128, 255, 0}, {"--no-runs", "--blend", "128"}},
    {"whole_sprite_blend", {32, false, false}, {Family::kWholeSprite, 100, 255, 0}, {"--blend", "100"}},
    {"whole_sprite_ignores_thresholds", {24, false, false}, kWhole, {"--opaque", "100", "--transparent", "50"}},
    {"copy_depth32", {32, false, false}, {Family::kCopy, 255, 255, 0}, {"--copy"}},
    {"copy_depth16", {16, false, false}, {Family::kCopy, 255, 255, 0}, {"--copy"}},
    {"copy_depth8", {8, false, false}, {Family::kCopy, 255, 255, 0}, {"--copy"}},
    {"copy_threshold", {24, false, false}, {Family::kCopy, 255, 255, 64}, {"--copy", "--transparent", "64"}},
};

class RenderDepths : public RenderPixels, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(RenderDepths, FrameMatchesTheRule) {
  const DepthCase& c = GetParam();
  std::vector<std::string> options = FormatOptions(c.formats);
  options.insert(options.end(), {"--stage", "stage.png"});
  options.insert(options.end(), c.options.begin(), c.options.end());
  const Png out = Render(options);
  ASSERT_EQ(out.width, kSpriteWidth);
  ASSERT_EQ(out.height, kSpriteHeight);
  for (int y = 0; y < kSpriteHeight; ++y)
    for (int x = 0; x < kSpriteWidth; ++x) {
      // Pixel (1, 0) is (35, 42, 203) with alpha 255, so at depth 32 the shift gives (75, 22,
      // 213). At depth 16 the channels are first cut to (4, 5, 25), shifted to (9, 2, 26) and
      // widened to (72, 16, 208). Pixel (2, 0) has alpha 128: at depth 32 its shifted (136, 59,
      // 40) over the stage's (110, 124, 94) mixes to (123, 91, 67).
      const Colour want =
          rgb::Expected(SpriteColour(x, y), kAlpha[y][x], StageColour(x, y), kShift, c.formats, c.compositing, palette);
      const std::uint8_t* got = out.At(x, y);
      // The parentheses around Colour{...} are needed: the preprocessor would otherwise split the
      // macro's arguments at the commas inside the braces.
      EXPECT_EQ((Colour{got[0], got[1], got[2]}), want) << "pixel (" << x << ", " << y << "), alpha " << kAlpha[y][x];
      EXPECT_EQ(got[3], 255) << "a stage is written opaque";
    }
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rgb, RenderDepths, ::testing::ValuesIn(kDepthCases),
                         [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

// An update rectangle that covers part of the sprite: the per-pixel family inside it, the
// stage untouched outside.
TEST_F(RenderPixels, UpdateRectangleLimitsTheDrawing) {
  // The command below gives no --depth, so the expected pixels rest on the tool's default being
  // 32.
  const Formats formats{32, false, false};
  const Png out = Render({"--stage", "stage.png", "--update", "1,0,3,3"});
  ASSERT_EQ(out.width, kSpriteWidth);
  for (int y = 0; y < kSpriteHeight; ++y)
    for (int x = 0; x < kSpriteWidth; ++x) {
      // The right edge is exclusive: "1,0,3,3" covers columns 1 and 2. Its rows 0 to 2 are the
      // sprite's full height, so only x needs a test.
      const bool inside = x >= 1 && x < 3;
      // With the default level and thresholds the per-pixel rule gives the same colours as the
      // whole-sprite rule, so what this test can tell apart is where drawing happens.
      const Colour want = inside ? rgb::Expected(SpriteColour(x, y), kAlpha[y][x], StageColour(x, y), kShift, formats,
                                                 {Family::kPerPixel}, palette)
                                 : StageColour(x, y);
      const std::uint8_t* got = out.At(x, y);
      EXPECT_EQ((Colour{got[0], got[1], got[2]}), want) << "pixel (" << x << ", " << y << ")";
    }
}

// A filled stage larger than the sprite: the sprite sits centred, by halves rounded down.
TEST_F(RenderPixels, SpriteIsCentredOnAFilledStage) {
  constexpr int kStageWidth = 8, kStageHeight = 7;
  const Colour background{0x40, 0x50, 0x60};
  // Each size is halved on its own before subtracting: left is 4 - 2 = 2, where (8 - 5) / 2 would
  // give 1. Top is 3 - 1 = 2.
  const int left = kStageWidth / 2 - kSpriteWidth / 2, top = kStageHeight / 2 - kSpriteHeight / 2;
  const Formats formats{24, false, false};
  // The size and the background repeat kStageWidth, kStageHeight and background as text and must
  // change with them.
  const Png out = Render({"--depth", "24", "--stage-size", "8x7", "--background", "405060"});
  ASSERT_EQ(out.width, kStageWidth);
  ASSERT_EQ(out.height, kStageHeight);
  for (int y = 0; y < kStageHeight; ++y)
    for (int x = 0; x < kStageWidth; ++x) {
      const int sx = x - left, sy = y - top;
      // Also guards the lookup in kAlpha, which is made only when this is true.
      const bool onSprite = sx >= 0 && sx < kSpriteWidth && sy >= 0 && sy < kSpriteHeight;
      const Colour want = onSprite ? rgb::Expected(SpriteColour(sx, sy), kAlpha[sy][sx], background, kShift, formats,
                                                   kWhole, palette)
                                   : background;
      const std::uint8_t* got = out.At(x, y);
      EXPECT_EQ((Colour{got[0], got[1], got[2]}), want) << "pixel (" << x << ", " << y << ")";
    }
}

// A palette file replaces the palette of 8-bit views, for the sprite and the stage alike.
TEST_F(RenderPixels, PaletteFileServesEightBitViews) {
  // Greens from dark to light, in an order of their own, so that no index holds its default.
  rgb::Palette::Entries entries{};
  std::ofstream file(folder.File("greens.txt"));
  // This heading and the CRLF line ends below are part of the test: the frame matches only if the
  // tool reads the colours correctly despite them.
  file << "# index: red green blue\n";
  for (int i = 0; i < kFixedPaletteEntries; ++i) {
    // Steps of 7 visit each level once, provided that the number of entries is not a multiple of
    // 7. Entry 1 has level 7 and so the colour (1, 7, 3).
    const int level = (i * 7) % kFixedPaletteEntries;
    entries[i * kFixedPaletteEntryBytes + 0] = static_cast<std::uint8_t>(level / 4);
    entries[i * kFixedPaletteEntryBytes + 1] = static_cast<std::uint8_t>(level);
    entries[i * kFixedPaletteEntryBytes + 2] = static_cast<std::uint8_t>(level / 2);
    file << level / 4 << " " << level << " " << level / 2 << "\r\n";
  }
  // Flushes the file, so that the tool finds all of it when it starts.
  file.close();
  // Builds its inverse table from the same entries, and takes the place of the fixture's default
  // palette in the expected colours.
  const rgb::Palette greens(entries);
  const Formats formats{8, false, false};
  const Png out = Render({"--depth", "8", "--stage", "stage.png", "--palette", "greens.txt"});
  ASSERT_EQ(out.width, kSpriteWidth);
  for (int y = 0; y < kSpriteHeight; ++y)
    for (int x = 0; x < kSpriteWidth; ++x) {
      const Colour want = rgb::Expected(SpriteColour(x, y), kAlpha[y][x], StageColour(x, y), kShift, formats, kWhole, greens);
      const std::uint8_t* got = out.At(x, y);
      EXPECT_EQ((Colour{got[0], got[1], got[2]}), want) << "pixel (" << x << ", " << y << ")";
    }
}

// A transparent stage with an effect that keeps alpha: its colours unblended (the copy
// family on black) where the sprite lands, the sprite's own alpha there, and transparent
// everywhere else, the pixels outside the update rectangle too.
struct TransparentCase {
  const char* name;
  int depth;
  std::vector<std::string> options;
  int updateRight;  // the update rectangle is 0,0 to updateRight,7
};

void PrintTo(const TransparentCase& c, std::ostream* out) { *out << c.name; }

const TransparentCase kTransparentCases[] = {
    {"depth32", 32, {}, 8},
    {"depth16", 16, {"--depth", "16"}, 8},
    {"depth8", 8, {"--depth", "8"}, 8},
    {"update_left_half", 32, {"--update", "0,0,4,7"}, 4},
};

class TransparentStage : public RenderPixels, public ::testing::WithParamInterface<TransparentCase> {};

TEST_P(TransparentStage, KeepsTheSpritesAlphaWhereItLands) {
  const TransparentCase& c = GetParam();
  constexpr int kStageWidth = 8, kStageHeight = 7;
  const int left = kStageWidth / 2 - kSpriteWidth / 2, top = kStageHeight / 2 - kSpriteHeight / 2;
  const Formats formats{c.depth, false, true};  // the copy family's stage is wide
  std::vector<std::string> options = {"--stage-size", "8x7", "--background", "none"};
  options.insert(options.end(), c.options.begin(), c.options.end());
  const Png out = Render(options);
  ASSERT_EQ(out.width, kStageWidth);
  ASSERT_EQ(out.channels, 4);
  for (int y = 0; y < kStageHeight; ++y)
    for (int x = 0; x < kStageWidth; ++x) {
      const int sx = x - left, sy = y - top;
      const bool onSprite = sx >= 0 && sx < kSpriteWidth && sy >= 0 && sy < kSpriteHeight && x < c.updateRight;
      const std::uint8_t* got = out.At(x, y);
      EXPECT_EQ(got[3], onSprite ? kAlpha[sy][sx] : 0) << "alpha of (" << x << ", " << y << ")";
      if (!onSprite || kAlpha[sy][sx] == 0) continue;
      const Colour want = rgb::Expected(SpriteColour(sx, sy), kAlpha[sy][sx], Colour{0, 0, 0}, kShift, formats,
                                        {Family::kCopy, 255, 255, 0}, palette);
      EXPECT_EQ((Colour{got[0], got[1], got[2]}), want) << "pixel (" << x << ", " << y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Rgb, TransparentStage, ::testing::ValuesIn(kTransparentCases),
                         [](const ::testing::TestParamInfo<TransparentCase>& info) { return std::string(info.param.name); });

// Every frame of a static shift is the same picture, numbered from 1 by the pattern.
TEST_F(RenderPixels, EveryFrameIsWrittenByThePattern) {
  const ToolRun run = RunTessera({"render", "rgb", "--sprite", "sprite.png", "--stage", "stage.png", "--props",
                                  kShiftProps, "--frames", "3", "--out", "f%02d.png"},
                                 folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The list is the folder's whole content, sorted, so a surplus frame fails too. The sprite and
  // the stage are those that SetUp wrote.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"f01.png", "f02.png", "f03.png", "sprite.png", "stage.png"}));
  const Png first = ReadPngFile(folder.File("f01.png"));
  EXPECT_EQ(ReadPngFile(folder.File("f03.png")).rgba, first.rgba);
}

// Without --out the frames are frame-001.png, ... in the working folder.
TEST_F(RenderPixels, DefaultNamesCountFromOne) {
  // This run names neither a sprite nor a stage; the two such files in the list below come from
  // SetUp.
  const ToolRun run = RunTessera({"render", "rgb", "--frames", "2"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"frame-001.png", "frame-002.png", "sprite.png", "stage.png"}));
}

}  // namespace
}  // namespace tessera::testing

