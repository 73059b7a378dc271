// `tessera render --trace`: one JSON line per host call, in the frame loop's order, with
// what each call answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "compositing/kernel-tier.h"
#include "effects/colour/rgb-params.h"
#include "host/host.h"
#include "tests/cli/png-io.h"
#include "tests/cli/rgb-reference.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

// RenderLine prints these two as the right and bottom of the update box, so a sprite of another
// size changes the expected trace text as well as the picture.
constexpr int kWidth = 4, kHeight = 2;
// Indexed [y][x], one row per line of the sprite. The values mix fully transparent, fully opaque
// and partly covered pixels, so blending counts as well as the shift.
const int kAlpha[kHeight][kWidth] = {{0, 255, 128, 255}, {255, 0, 60, 255}};
// The same colour as the "102030" that Run passes to --background. The two must change together,
// or ChangedPixels compares against the wrong stage.
const rgb::Colour kBackground{0x10, 0x20, 0x30};
// The same three amounts as kProps, once as numbers for the reference and once as the list given
// to the tool.
const rgb::Shift kShift{40, -20, 10};
const char* const kProps = "[#redShift: 40, #greenShift: -20, #blueShift: 10]";
// The trace writes results as signed decimals, so 0x800407df has to appear as -2147219489.
// Standard error shows the same code in hexadecimal.
const std::string kNoSuchFunction = std::to_string(static_cast<std::int32_t>(0x800407dfu));

// Arbitrary strides through each channel, so that neighbouring pixels differ.
rgb::Colour SpriteColour(int x, int y) { return {(x * 70 + y * 30 + 200) % 256, (x * 50 + 90) % 256, (y * 120 + x * 9) % 256}; }

class Trace : public ::testing::Test {
 protected:
  // Runs before each test and leaves sprite.png in that test's own folder. A failed write is fatal
  // here, so the test body does not run without its sprite.
  void SetUp() override {
    Png sprite;
    sprite.width = kWidth;
    sprite.height = kHeight;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const rgb::Colour c = SpriteColour(x, y);
        // Four bytes a pixel in the order red, green, blue, alpha, row after row. SpriteColour
        // already reduces each channel modulo 256, so the casts lose nothing: pixel (1, 1) is (44,
        // 140, 129).
        sprite.rgba.insert(sprite.rgba.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                               static_cast<std::uint8_t>(c.b), static_cast<std::uint8_t>(kAlpha[y][x])});
      }
    ASSERT_TRUE(WritePng(folder.File("sprite.png"), sprite, 4));
  }

  // The extra arguments follow the fixed ones. The sprite is named without a folder because the
  // tool runs with the scratch folder as its working folder, which is also where any relative
  // --out name ends up.
  ToolRun Run(std::vector<std::string> extra) {
    std::vector<std::string> args = {"render", "rgb", "--sprite", "sprite.png", "--background", "102030", "--trace"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTessera(args, folder.Path());
  }

  // Sprite pixels that the shifted sprite changes over the background, at depth 32.
  int ChangedPixels(rgb::Shift shift = kShift) const {
    const rgb::Palette palette;
    // Counts by outcome rather than by alpha: a pixel is left out when its blended colour equals
    // the background, whatever its coverage.
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!(rgb::Expected(SpriteColour(x, y), kAlpha[y][x], kBackground, shift, {32, false, false}, {}, palette) ==
              kBackground))
          ++changed;
    return changed;
  }

  // Each test has its own fixture object, so no test sees another's files, and the exact folder
  // listings below can be trusted to show one run.
  ScratchFolder folder;
};

// The tier a 32-bit RGB render takes on this processor: one pass, by the best instruction set.
std::string OnePassTier() { return KernelTierName({KernelTierKind::kOnePass, BestLaneIsa()}); }

std::string RenderLine(int frame, int changed) {
  return "{\"frame\":" + std::to_string(frame) + ",\"call\":\"Render\",\"result\":0,\"update\":[0,0," +
         std::to_string(kWidth) + "," + std::to_string(kHeight) + "],\"box\":[0,0,0,0],\"changed\":" +
         std::to_string(changed) + ",\"tier\":\"" + OnePassTier() + "\"}";
}

// The kernel tier each render took, by effect and formats, ends its Render line.
TEST_F(Trace, RenderLinesNameTheKernelTierTaken) {
  const std::string best = KernelTierName({KernelTierKind::kConvertedSpans, BestLaneIsa()});
  struct TierCase {
    std::vector<std::string> args;
    std::string tier;
  };
  const TierCase cases[] = {
      {{"render", "rgb", "--sprite", "sprite.png", "--depth", "16"}, OnePassTier()},
      {{"render", "rgb", "--sprite", "sprite.png", "--depth", "8"}, OnePassTier()},
      {{"render", "hsb", "--sprite", "sprite.png", "--props", "[#hue: 90]"}, best},
      {{"render", "rotate", "--sprite", "sprite.png"}, best},
      {{"render", "seurat"}, OnePassTier()},  // the sample sprite's dots, a destination row at a time
      {{"render", "seurat", "--depth", "16"}, "plain"},  // 2-byte pixels: dot by dot
      {{"render", "rgb", "--sprite", "sprite.png", "--update", "0,0,0,0"}, "none"},
  };
  for (const TierCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--trace");
    const ToolRun run = RunTessera(args, folder.Path());
    ASSERT_EQ(run.status, 0) << c.args[1] << ": " << run.err;
    const std::string tier = ",\"tier\":\"" + c.tier + "\"}";
    const auto render = run.out.find("\"call\":\"Render\"");
    ASSERT_NE(render, std::string::npos) << run.out;
    const std::string line = run.out.substr(render, run.out.find('\n', render) - render);
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), tier.size())), tier) << c.args[1] << ": " << line;
  }
}

// Two set-up lines and three lines a frame make eight. Frame 2 is still rendered although
// NeedsFrame answers 0, and it changes the same number of pixels.
TEST_F(Trace, StaticShiftOverTwoFrames) {
  const ToolRun run = Run({"--props", kProps, "--frames", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> want = {
      "{\"frame\":1,\"call\":\"GetParamTable\",\"result\":0,\"count\":" + std::to_string(kRgbParamCount) + "}",
      "{\"frame\":1,\"call\":\"SetParams\",\"props\":\"" + std::string(kProps) +
          "\",\"result\":0,\"stateChange\":0,\"redraw\":1}",
      // A static change answers 1 once, then the effect is at rest.
      "{\"frame\":1,\"call\":\"NeedsFrame\",\"flag\":1}",
      "{\"frame\":1,\"call\":\"IsAtRest\",\"flag\":1}",
      RenderLine(1, ChangedPixels()),
      "{\"frame\":2,\"call\":\"NeedsFrame\",\"flag\":0}",
      "{\"frame\":2,\"call\":\"IsAtRest\",\"flag\":1}",
      RenderLine(2, ChangedPixels()),
  };
  // Comparing the whole list also catches a missing, extra or misplaced call, not just a wrong
  // answer.
  EXPECT_EQ(run.OutLines(), want);
}

TEST_F(Trace, AttachingSetsAnEmptyListWhenNoneIsDueAtFrameOne) {
  const ToolRun run = Run({"--props@2", kProps, "--frames", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = run.OutLines();
  // Five lines for frame 1, one SetParams and the usual three for frame 2. The assertion is fatal
  // because the checks below index into the list.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], "{\"frame\":1,\"call\":\"SetParams\",\"props\":\"[:]\",\"result\":0,\"stateChange\":0,\"redraw\":1}");
  EXPECT_EQ(lines[4], RenderLine(1, ChangedPixels({0, 0, 0}))) << "no shift yet: the sprite is drawn as it is";
  // rfind with position 0 tests for a prefix, so the rest of the line is left open.
  EXPECT_EQ(lines[5].rfind("{\"frame\":2,\"call\":\"SetParams\"", 0), 0u);
}

// Due at one frame: resets, stops, resumes, then lists and functions as given. An answer
// that is an error code shows in the trace and on standard error, and the frames are
// still written (exit status 1).
TEST_F(Trace, ActionsApplyInTheirOrderAndErrorsAreReported) {
  // The options stand in the reverse of the order they must apply in, so a tool that merely
  // followed the command line would fail.
  const ToolRun run = Run({"--frames", "2", "--call@2", "Missing(1)", "--props@2", kProps, "--resume@2", "--stop@2",
                           "--reset@2", "--out", "f%d.png"});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = run.OutLines();
  // Frame 1 fills entries 0 to 4, and the five actions due at frame 2 are entries 5 to 9.
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[5], "{\"frame\":2,\"call\":\"Reset\",\"result\":0,\"redraw\":1,\"second\":1}");
  EXPECT_EQ(lines[6], "{\"frame\":2,\"call\":\"Stop\",\"result\":0,\"redraw\":0}");
  EXPECT_EQ(lines[7], "{\"frame\":2,\"call\":\"Resume\",\"result\":0,\"redraw\":0}");
  EXPECT_EQ(lines[8], "{\"frame\":2,\"call\":\"CallFunction\",\"name\":\"Missing\",\"result\":" + kNoSuchFunction +
                          ",\"stateChange\":0,\"redraw\":0}");
  EXPECT_EQ(lines[9].rfind("{\"frame\":2,\"call\":\"SetParams\",\"props\":", 0), 0u);
  // The list is applied after the reset, so its shift is still in force when frame 2 is drawn.
  EXPECT_EQ(lines.back(), RenderLine(2, ChangedPixels()));

  const std::vector<std::string> err = run.ErrLines();
  ASSERT_EQ(err.size(), 1u) << run.err;
  EXPECT_NE(err[0].find("Missing"), std::string::npos);
  EXPECT_NE(err[0].find("0x800407df"), std::string::npos);
  // The %d in the output name becomes the frame number. sprite.png is listed because SetUp wrote
  // it there.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"f1.png", "f2.png", "sprite.png"}));
}

// The value of the "value" field of a trace line, as text.
std::string ValueOf(const std::string& line) {
  const std::string key = "\"value\":";
  const std::size_t at = line.find(key);
  // A line without the field gives an empty text, which fails a comparison with an expected value
  // instead of reading out of range.
  if (at == std::string::npos) return "";
  std::size_t end = at + key.size();
  // Counts open square brackets, so that the comma in "[0,10]" does not end the value. Only a
  // comma or closing brace at depth 0 does, and for that text the whole array is returned.
  int depth = 0;
  for (; end < line.size(); ++end) {
    if (line[end] == '[') ++depth;
    if (line[end] == ']') --depth;
    if (depth == 0 && (line[end] == ',' || line[end] == '}')) break;
  }
  if (line[end] == ']') ++end;
  return line.substr(at + key.size(), end - at - key.size());
}

// Keeps the order of the trace, so that an index into the result matches the position of a --call
// among those due at the same frame.
std::vector<std::string> CallLines(const ToolRun& run) {
  std::vector<std::string> calls;
  for (const std::string& line : run.OutLines())
    if (line.find("\"call\":\"CallFunction\"") != std::string::npos) calls.push_back(line);
  return calls;
}

// Loads the module in the test process, apart from the tool's own run, so a test can skip an
// effect the module does not register. FindEffect is asked only once the module is known to be
// loaded.
bool Registered(const char* symbol) {
  host::Host host;
  return host.Loaded() && host.FindEffect(symbol) != nullptr;
}

// Custom functions answer host values: integers and floats as numbers.
TEST_F(Trace, FunctionResultsCarryTheirValues) {
  if (!Registered("swirl")) GTEST_SKIP() << "the module registers no swirl";
  const ToolRun run = RunTessera({"render", "swirl", "--trace", "--frames", "2", "--props", "[#animMode: #static, #degrees: 90]",
                                  "--call@2", "GetAngle()", "--call@2", "UseRadians(1)", "--call@2", "GetAngle()"},
                                 folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> calls = CallLines(run);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(ValueOf(calls[0]), "90");
  // atan(1) is a quarter of pi, so twice that is 90 degrees in radians, about 1.570796. The second
  // GetAngle answers it after UseRadians(1), and the tolerance allows for rounding in the printed
  // text.
  const double quarterTurn = std::atan(1.0) * 2;
  EXPECT_NEAR(std::strtod(ValueOf(calls[2]).c_str(), nullptr), quarterTurn, 1e-6) << calls[2];
}

// Points are written [h, v] and rectangles [l, t, r, b].
TEST_F(Trace, PointsAndRectanglesAreArrays) {
  if (!Registered("rotate")) GTEST_SKIP() << "the module registers no rotate";
  const ToolRun run = RunTessera({"render", "rotate", "--trace", "--frames", "2", "--props", "[#animMode: #static, #degrees: 0]",
                                  "--call@2", "GetVector(10)", "--call@2", "GetRotatedRect(0, rect(0, 0, 40, 20))"},
                                 folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> calls = CallLines(run);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(ValueOf(calls[0]), "[0,10]") << "angle 0 points along the vertical";
  EXPECT_EQ(ValueOf(calls[1]), "[0,0,40,20]") << "a box not turned is itself";
}

TEST_F(Trace, WrongArgumentsAreAnEffectErrorNotBadInput) {
  if (!Registered("magnify")) GTEST_SKIP() << "the module registers no magnify";
  const ToolRun run =
      RunTessera({"render", "magnify", "--trace", "--call", "SetMagPoint(1)", "--out", "x.png"}, folder.Path());
  // The picture is still written after the failed call, as the folder listing below shows; only
  // the exit status and the error line report it.
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> calls = CallLines(run);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].find("\"result\":0,"), std::string::npos) << calls[0];
  ASSERT_EQ(run.ErrLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find("SetMagPoint answered 0x800407e3"), std::string::npos) << run.err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"sprite.png", "x.png"}));
}

TEST_F(Trace, PlaneRendersReportBothBoxes) {
  if (!Registered("swirl")) GTEST_SKIP() << "the module registers no swirl";
  const ToolRun run = RunTessera({"render", "swirl", "--trace", "--planes", "--props", "[#degrees: 90]"}, folder.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Without --frames the tool runs a single frame, so the last line is the render of frame 1.
  const std::string last = run.OutLines().back();
  EXPECT_EQ(last.rfind("{\"frame\":1,\"call\":\"RenderPlanes\",\"result\":0,\"update\":[", 0), 0u) << last;
  EXPECT_NE(last.find("\"planeBox\":["), std::string::npos) << last;
  EXPECT_EQ(last.find("\"changed\":0}"), std::string::npos) << "the twisted sprite fills the planes";
}

}  // namespace
}  // namespace tessera::testing
