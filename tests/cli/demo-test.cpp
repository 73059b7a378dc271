// `tessera demo`: a showcase of every registered effect, its animation, its frame strip and
// an index page that shows them all; and the sample sprite it draws them on.
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/host.h"
#include "tests/cli/png-io.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

constexpr int kShowcaseFrames = 30;
constexpr int kStageSide = 136;     // the showcase stage, square
constexpr int kStripColumns = 10;
constexpr int kStripGap = 2;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Frames and size of a GIF file; frames -1 when it does not decode.
struct GifFacts {
  int frames = -1;
  int width = 0;
  int height = 0;
};
// The size is the GIF's logical screen, not that of any single frame. A file that opens but fails
// in DGifSlurp keeps the default frames of -1, as does one that cannot be opened, so a comparison
// with the wanted frame count fails in both cases.
GifFacts ReadGif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return {};
  GifFacts facts;
  if (DGifSlurp(gif) == GIF_OK) facts = {gif->ImageCount, gif->SWidth, gif->SHeight};
  DGifCloseFile(gif, &error);
  return facts;
}

// The tool runs once for the whole suite and the tests share what it wrote, so a test may read the
// gallery but must not change it. The host is a plain member, made anew for each test.
class Demo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder has to exist before the run, which uses it as its working folder.
    folder = new ScratchFolder;
    run = new ToolRun(RunTessera({"demo", "gallery"}, folder->Path()));
  }
  // Deleting the folder object also removes the gallery from disk, so it waits until the last test
  // has read its files.
  static void TearDownTestSuite() {
    delete run;
    delete folder;
  }
  // The "gallery/" prefix must match the folder argument given to `demo` in SetUpTestSuite.
  std::string File(const std::string& name) const { return folder->File("gallery/" + name); }

  static ScratchFolder* folder;
  static ToolRun* run;
  host::Host host;
};
ScratchFolder* Demo::folder = nullptr;
ToolRun* Demo::run = nullptr;

TEST_F(Demo, RunsCleanlyAndSaysWhereTheIndexIs) {
  EXPECT_EQ(run->status, 0) << run->err;
  EXPECT_EQ(run->err, "");
  EXPECT_NE(run->out.find("gallery/index.html"), std::string::npos) << run->out;
}

TEST_F(Demo, IndexShowsEveryRegisteredEffect) {
  const std::string page = Slurp(File("index.html"));
  ASSERT_FALSE(page.empty());
  ASSERT_FALSE(host.Effects().empty());
  for (const host::EffectDescription& e : host.Effects()) {
    const std::string stem = Lower(e.symbol);
    EXPECT_NE(page.find("<section id=\"" + e.symbol + "\">"), std::string::npos) << e.symbol;
    EXPECT_NE(page.find("src=\"" + stem + ".gif\""), std::string::npos) << e.symbol;
    EXPECT_NE(page.find("url('" + stem + "-strip.png')"), std::string::npos) << e.symbol;
    // Every frame, numbered; the last one cut from the strip's last frame.
    const int last = kShowcaseFrames - 1;
    const std::string lastCell = "background-position:-" + std::to_string((last % kStripColumns) * (kStageSide + kStripGap)) +
                                 "px -" + std::to_string((last / kStripColumns) * (kStageSide + kStripGap)) + "px";
    EXPECT_NE(page.find(lastCell), std::string::npos) << e.symbol;
    EXPECT_NE(page.find("tessera render " + e.symbol + " "), std::string::npos) << e.symbol;
  }
  EXPECT_NE(page.find("[#animMode: #pendulum"), std::string::npos) << "the property lists are shown";
  EXPECT_NE(page.find("aria-label=\"frame " + std::to_string(kShowcaseFrames) + "\""), std::string::npos);
}

TEST_F(Demo, EveryEffectHasItsAnimationAndStrip) {
  // Gaps lie between frames, not at the outer edges: 10 * 136 + 9 * 2 = 1378 pixels.
  const int stripWidth = kStripColumns * kStageSide + (kStripColumns - 1) * kStripGap;
  // Rounds up, so that a partly filled last row counts: (30 + 9) / 10 = 3 rows, and a height of 3
  // * 136 + 2 * 2 = 412.
  const int rows = (kShowcaseFrames + kStripColumns - 1) / kStripColumns;
  const int stripHeight = rows * kStageSide + (rows - 1) * kStripGap;
  for (const host::EffectDescription& e : host.Effects()) {
    const std::string stem = Lower(e.symbol);
    const GifFacts gif = ReadGif(File(stem + ".gif"));
    EXPECT_EQ(gif.frames, kShowcaseFrames) << e.symbol;
    EXPECT_EQ(gif.width, kStageSide) << e.symbol;
    EXPECT_EQ(gif.height, kStageSide) << e.symbol;
    const Png strip = ReadPngFile(File(stem + "-strip.png"));
    EXPECT_EQ(strip.width, stripWidth) << e.symbol;
    EXPECT_EQ(strip.height, stripHeight) << e.symbol;
  }
}

// The animation's first frame shows what the strip's first frame holds, within what a
// 255-colour palette with dithering can give.
TEST_F(Demo, AnimationFramesLookLikeTheirStripFrames) {
  constexpr double kMeanChannelError = 8.0;  // of 255
  for (const host::EffectDescription& e : host.Effects()) {
    const std::string stem = Lower(e.symbol);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(File(stem + ".gif").c_str(), &error);
    ASSERT_NE(gif, nullptr) << e.symbol;
    ASSERT_EQ(DGifSlurp(gif), GIF_OK) << e.symbol;
    const SavedImage& first = gif->SavedImages[0];
    // A frame's own colour map takes precedence over the file's global one, which may be the only
    // one present.
    const ColorMapObject* map = first.ImageDesc.ColorMap != nullptr ? first.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr) << e.symbol;
    const Png strip = ReadPngFile(File(stem + "-strip.png"));
    double total = 0;
    for (int y = 0; y < kStageSide; ++y)
      for (int x = 0; x < kStageSide; ++x) {
        // The raster is indexed with the stage side as its row length, so the first frame has to
        // cover the whole stage.
        const GifColorType c = map->Colors[first.RasterBits[y * kStageSide + x]];
        const std::uint8_t* p = strip.At(x, y);
        total += std::abs(c.Red - p[0]) + std::abs(c.Green - p[1]) + std::abs(c.Blue - p[2]);
      }
    DGifCloseFile(gif, &error);
    // The mean is over 3 * 136 * 136 = 55488 channel values; alpha takes no part. A few pixels may
    // be far off as long as the average stays below the limit.
    EXPECT_LT(total / (3.0 * kStageSide * kStageSide), kMeanChannelError) << e.symbol;
  }
}

// Animated showcases draw different frames; the first two frames of each strip differ.
TEST_F(Demo, ShowcasesAnimate) {
  for (const host::EffectDescription& e : host.Effects()) {
    const Png strip = ReadPngFile(File(Lower(e.symbol) + "-strip.png"));
    ASSERT_GT(strip.width, 2 * kStageSide) << e.symbol;
    // The second frame starts 136 + 2 = 138 columns to the right of the first. All four channels
    // are compared, so a change in alpha alone counts, and the first difference ends both loops.
    bool differ = false;
    for (int y = 0; y < kStageSide && !differ; ++y)
      for (int x = 0; x < kStageSide && !differ; ++x)
        differ = std::memcmp(strip.At(x, y), strip.At(x + kStageSide + kStripGap, y), 4) != 0;
    EXPECT_TRUE(differ) << e.symbol << ": frames 1 and 2 are the same";
  }
}

// The showcase stage's fill, where nothing of the sprite is drawn.
constexpr std::uint8_t kStageFill[3] = {0x1c, 0x24, 0x30};

bool IsStage(const std::uint8_t* p) { return std::memcmp(p, kStageFill, 3) == 0; }

const std::uint8_t* StripPixel(const Png& strip, int frame, int x, int y) {
  return strip.At((frame % kStripColumns) * (kStageSide + kStripGap) + x, (frame / kStripColumns) * (kStageSide + kStripGap) + y);
}

// Line Skip's scan lines show in every frame: some row across the sprite's middle is the
// stage, some is drawn.
TEST_F(Demo, LineSkipShowsItsLinesInEveryFrame) {
  const Png strip = ReadPngFile(File("lineskip-strip.png"));
  ASSERT_GT(strip.width, 0);
  for (int f = 0; f < kShowcaseFrames; ++f) {
    int skipped = 0, drawn = 0;
    for (int y = kStageSide / 3; y < 2 * kStageSide / 3; ++y) {
      bool stage = true;
      for (int x = kStageSide / 3; x < 2 * kStageSide / 3; ++x) stage = stage && IsStage(StripPixel(strip, f, x, y));
      (stage ? skipped : drawn)++;
    }
    EXPECT_GT(skipped, 0) << "frame " << f + 1 << " has no skipped rows";
    EXPECT_GT(drawn, 0) << "frame " << f + 1 << " has no drawn rows";
  }
}

// Magnify's lens never runs out of colours: wherever the sprite is opaque, every frame
// draws the lens, never the stage (a cut edge).
TEST_F(Demo, MagnifyDrawsTheWholeSpriteInEveryFrame) {
  const Png strip = ReadPngFile(File("magnify-strip.png"));
  const Png sprite = ReadPngFile(File("sample-sprite.png"));
  ASSERT_GT(strip.width, 0);
  const int left = kStageSide / 2 - sprite.width / 2, top = kStageSide / 2 - sprite.height / 2;
  for (int f = 0; f < kShowcaseFrames; ++f) {
    int cut = 0;
    for (int y = 0; y < sprite.height; ++y)
      for (int x = 0; x < sprite.width; ++x)
        if (sprite.At(x, y)[3] == 255 && IsStage(StripPixel(strip, f, left + x, top + y))) ++cut;
    EXPECT_EQ(cut, 0) << "frame " << f + 1 << " shows the stage through the sprite";
  }
}

// Colourful, with opaque, translucent and clear pixels, clear all round its border.
TEST_F(Demo, SampleSpriteHasSoftEdgesOnAClearSurround) {
  const Png sprite = ReadPngFile(File("sample-sprite.png"));
  ASSERT_GT(sprite.width, 0);
  int opaque = 0, translucent = 0;
  std::set<std::uint32_t> colours;
  for (int y = 0; y < sprite.height; ++y)
    for (int x = 0; x < sprite.width; ++x) {
      const std::uint8_t* p = sprite.At(x, y);
      const bool border = x == 0 || y == 0 || x == sprite.width - 1 || y == sprite.height - 1;
      if (border) {
        EXPECT_EQ(p[3], 0) << "border pixel (" << x << ", " << y << ")";
      }
      if (p[3] == 255) ++opaque;
      if (p[3] > 0 && p[3] < 255) ++translucent;
      if (p[3] > 0) colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
    }
  const int area = sprite.width * sprite.height;
  EXPECT_GT(opaque, area / 2);
  EXPECT_GT(translucent, sprite.width) << "antialiased rims";
  EXPECT_GT(colours.size(), 1000u) << "a colour wheel, not a few flat colours";
}

}  // namespace
}  // namespace tessera::testing
