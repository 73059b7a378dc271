// Animated output: every frame of a .webp decoded back with libwebp equals the PNG frame
// the same run writes, colours and alpha; a .gif's frames hold the same colours where they
// are opaque; --fps, --delay and --loop reach both files; extensions in any case.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cli/png-io.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

constexpr int kFrames = 4;
constexpr std::uint8_t kHalfAlpha = 128;  // a GIF pixel below it is transparent

std::vector<std::uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Webp {
  int width = 0, height = 0;
  int loops = -1;
  std::vector<int> timestamps;  // milliseconds at the end of each frame
  std::vector<std::vector<std::uint8_t>> frames;  // RGBA
};

Webp DecodeWebp(const std::string& path) {
  const std::vector<std::uint8_t> bytes = Bytes(path);
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  Webp out;
  if (decoder == nullptr) return out;
  WebPAnimInfo info;
  if (WebPAnimDecoderGetInfo(decoder, &info)) {
    out.width = static_cast<int>(info.canvas_width);
    out.height = static_cast<int>(info.canvas_height);
    out.loops = static_cast<int>(info.loop_count);
  }
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    std::uint8_t* pixels = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
    out.frames.emplace_back(pixels, pixels + static_cast<std::size_t>(out.width) * out.height * 4);
    out.timestamps.push_back(timestamp);
  }
  WebPAnimDecoderDelete(decoder);
  return out;
}

struct Gif {
  int width = 0, height = 0;
  int loops = -1;
  std::vector<int> delays;  // centiseconds
  std::vector<std::vector<std::uint8_t>> frames;  // RGBA, transparent pixels 0
};

Gif DecodeGif(const std::string& path) {
  Gif out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return out;
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return out;
  }
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
      const ExtensionBlock& block = image.ExtensionBlocks[b];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& count = image.ExtensionBlocks[b + 1];
        out.loops = count.Bytes[1] | (count.Bytes[2] << 8);
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    out.delays.push_back(control.DelayTime);
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    std::vector<std::uint8_t> rgba;
    for (int p = 0; p < out.width * out.height; ++p) {
      const int index = image.RasterBits[p];
      if (index == control.TransparentColor) {
        rgba.insert(rgba.end(), {0, 0, 0, 0});
      } else {
        const GifColorType c = map->Colors[index];
        rgba.insert(rgba.end(), {c.Red, c.Green, c.Blue, 255});
      }
    }
    out.frames.push_back(std::move(rgba));
  }
  DGifCloseFile(gif, &error);
  return out;
}

// Runs the tool with the frames written as PNGs and as the animation.
class Animation : public ::testing::Test {
 protected:
  void Render(const std::vector<std::string>& render, const std::string& animation) {
    for (const std::string& out : {std::string("f%d.png"), animation}) {
      std::vector<std::string> args = render;
      args.insert(args.end(), {"--frames", std::to_string(kFrames), "--out", out});
      const ToolRun run = RunTessera(args, folder.Path());
      ASSERT_EQ(run.status, 0) << out << ": " << run.err;
    }
    for (int f = 1; f <= kFrames; ++f) frames.push_back(ReadPngFile(folder.File("f" + std::to_string(f) + ".png")));
  }
  ScratchFolder folder;
  std::vector<Png> frames;
};

struct Drawing {
  const char* name;
  std::vector<std::string> render;
};

void PrintTo(const Drawing& c, std::ostream* out) { *out << c.name; }

// Soft-edged alpha (the sample sprite), an alpha-changing and a colour-only effect, and an
// opaque stage.
const Drawing kDrawings[] = {
    {"rotate_transparent",
     {"render", "rotate", "--background", "none", "--props",
      "[#animMode: #infinite, #framesPerRevolution: 4, #interpolation: 1]"}},
    {"hsb_transparent",
     {"render", "hsb", "--background", "none", "--props", "[#animMode: #infinite, #numFrames: 4, #hueShift: 360]"}},
    {"swirl_on_a_stage",
     {"render", "swirl", "--stage-size", "120x100", "--background", "304050", "--props",
      "[#animMode: #pendulum, #numFrames: 2, #startDegrees: 0, #endDegrees: 200]"}},
};

class WebpFrames : public Animation, public ::testing::WithParamInterface<Drawing> {};

TEST_P(WebpFrames, DecodeToThePngFrames) {
  Render(GetParam().render, "anim.webp");
  const Webp webp = DecodeWebp(folder.File("anim.webp"));
  ASSERT_EQ(webp.frames.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(webp.width, frames[0].width);
  ASSERT_EQ(webp.height, frames[0].height);
  bool translucent = false;
  for (int f = 0; f < kFrames; ++f) {
    EXPECT_TRUE(webp.frames[f] == frames[f].rgba) << "frame " << f + 1;
    for (std::size_t i = 3; i < frames[f].rgba.size(); i += 4) translucent = translucent || frames[f].rgba[i] != 255;
  }
  if (GetParam().render[2] == "--background") {
    EXPECT_TRUE(translucent) << "a transparent stage should leave some pixels transparent";
  }
}

TEST_P(WebpFrames, GifHoldsTheOpaqueColours) {
  // These frames have more colours than a GIF table holds, so only the transparency is
  // exact; GifFramesOfFewColoursAreExact checks the colours.
  Render(GetParam().render, "anim.gif");
  const Gif gif = DecodeGif(folder.File("anim.gif"));
  ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(kFrames));
  ASSERT_EQ(gif.width, frames[0].width);
  for (int f = 0; f < kFrames; ++f)
    for (std::size_t i = 0; i < frames[f].rgba.size(); i += 4) {
      const bool opaque = frames[f].rgba[i + 3] >= kHalfAlpha;
      ASSERT_EQ(gif.frames[f][i + 3], opaque ? 255 : 0) << "frame " << f + 1 << " byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tool, WebpFrames, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

// A sprite of four colours: every GIF frame's table is exact.
TEST_F(Animation, GifFramesOfFewColoursAreExact) {
  Png sprite;
  sprite.width = 6;
  sprite.height = 4;
  const std::uint8_t colours[4][4] = {{200, 30, 40, 255}, {20, 180, 60, 200}, {10, 20, 230, 90}, {250, 250, 10, 0}};
  for (int p = 0; p < sprite.width * sprite.height; ++p) sprite.rgba.insert(sprite.rgba.end(), colours[p % 4], colours[p % 4] + 4);
  ASSERT_TRUE(WritePng(folder.File("sprite.png"), sprite, 4));
  Render({"render", "rgb", "--sprite", "sprite.png", "--background", "none", "--props",
          "[#animMode: #pendulum, #numFrames: 2, #startRed: 0, #redShift: -90]"},
         "anim.gif");
  const Gif gif = DecodeGif(folder.File("anim.gif"));
  ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(kFrames));
  for (int f = 0; f < kFrames; ++f)
    for (std::size_t i = 0; i < frames[f].rgba.size(); i += 4) {
      const std::uint8_t* want = frames[f].rgba.data() + i;
      const std::uint8_t* got = gif.frames[f].data() + i;
      if (want[3] < kHalfAlpha) {
        EXPECT_EQ(got[3], 0) << "frame " << f + 1 << " pixel " << i / 4;
      } else {
        EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(want, want + 3)) << "frame " << f + 1 << " pixel " << i / 4;
      }
    }
}

// The timing options as each file stores them.
struct Timing {
  const char* name;
  std::vector<std::string> options;
  int webpMilliseconds;
  int gifCentiseconds;
  int loops;
};

void PrintTo(const Timing& c, std::ostream* out) { *out << c.name; }

const Timing kTimings[] = {
    {"defaults", {}, 50, 5, 0},
    {"fps_25_three_loops", {"--fps", "25", "--loop", "3"}, 40, 4, 3},
    {"fps_3", {"--fps", "3"}, 333, 33, 0},
    {"delay_70_once", {"--delay", "70", "--loop", "1"}, 70, 7, 1},
    {"delay_4_rounds_to_one_hundredth", {"--delay", "4"}, 4, 1, 0},
    {"loop_most", {"--loop", "65535"}, 50, 5, 65535},
};

class Timings : public ::testing::TestWithParam<Timing> {};

TEST_P(Timings, ReachBothFiles) {
  const Timing& c = GetParam();
  ScratchFolder folder;
  for (const char* out : {"a.webp", "a.gif"}) {
    std::vector<std::string> args = {"render", "rgb", "--frames", "3", "--out", out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun run = RunTessera(args, folder.Path());
    ASSERT_EQ(run.status, 0) << out << ": " << run.err;
  }
  const Webp webp = DecodeWebp(folder.File("a.webp"));
  EXPECT_EQ(webp.loops, c.loops);
  EXPECT_EQ(webp.timestamps, (std::vector<int>{c.webpMilliseconds, 2 * c.webpMilliseconds, 3 * c.webpMilliseconds}));
  const Gif gif = DecodeGif(folder.File("a.gif"));
  EXPECT_EQ(gif.loops, c.loops);
  EXPECT_EQ(gif.delays, (std::vector<int>{c.gifCentiseconds, c.gifCentiseconds, c.gifCentiseconds}));
}

INSTANTIATE_TEST_SUITE_P(Tool, Timings, ::testing::ValuesIn(kTimings),
                         [](const ::testing::TestParamInfo<Timing>& info) { return std::string(info.param.name); });

// Extensions in any case name the same formats.
TEST(OutNames, ExtensionsInAnyCase) {
  ScratchFolder folder;
  for (const char* out : {"o.PNG", "o.Gif", "o.WEBP", "f%d.Png"}) {
    const ToolRun run = RunTessera({"render", "rgb", "--frames", "2", "--out", out}, folder.Path());
    EXPECT_EQ(run.status, out == std::string("o.PNG") ? 2 : 0) << out << ": " << run.err;
  }
  EXPECT_EQ(DecodeGif(folder.File("o.Gif")).frames.size(), 2u);
  EXPECT_EQ(DecodeWebp(folder.File("o.WEBP")).frames.size(), 2u);
  EXPECT_EQ(ReadPngFile(folder.File("f2.Png")).width, ReadPngFile(folder.File("f1.Png")).width);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"f1.Png", "f2.Png", "o.Gif", "o.WEBP"}));
}

}  // namespace
}  // namespace tessera::testing
