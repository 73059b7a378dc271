// Line Skip drawn through the binary interface: every format key against pixels computed
// here from the line rule and the per-pixel compositing rule, and the line patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/format-tables.h"
#include "tests/support/module-fixture.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace ref = reference;

struct FormatCase {
  const char* name;
  host::ImageFormat stage;
  host::ImageFormat colour;
  bool drawn;  // false: no kernel reads and writes these views, the stage stays as it was
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

struct Pattern {
  int skip, draw, offset;
};

std::string Props(const Pattern& p) {
  return "[#animMode: #static, #linesToSkip: " + std::to_string(p.skip) + ", #linesToDraw: " +
         std::to_string(p.draw) + ", #offset: " + std::to_string(p.offset) + "]";
}

// The row rule for line numbers from 0: (row + offset) mod (skip + draw) below skip skips.
bool Drawn(const Pattern& p, int row) { return (row + p.offset) % (p.skip + p.draw) >= p.skip; }

constexpr int kSpriteW = 11, kSpriteH = 9, kStageH = 14;
constexpr int kSpriteTop = kStageH / 2 - kSpriteH / 2;  // 3

class LineSkipRenderTest : public ModuleTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(LineSkipRenderTest, MatchesTheReferenceAcrossPatternsAndUpdates) {
  const FormatCase& fc = GetParam();
  struct Variation {
    Pattern pattern;
    Rect update;  // stage coordinates
    int level, opaque, transparent;
    bool copyFlag, runs;  // neither changes the family: Line Skip draws per pixel
  };
  const Rect stage(0, 0, kSpriteW, kStageH);
  const Variation variations[] = {
      {{0, 1, 0}, stage, 255, 255, 0, false, true},
      {{1, 1, 0}, stage, 255, 255, 0, false, false},
      {{2, 3, 1}, Rect(2, 5, 9, 12), 200, 230, 20, false, false},
      {{3, 2, 7}, stage, 254, 255, 0, true, true},
      {{1, 4, -2}, Rect(0, 4, 11, 14), 255, 128, 127, false, true},
      {{5, 2, 0}, Rect(3, 0, 8, 6), 255, 255, 0, false, false},
  };
  std::mt19937 random(77);
  auto& lineskip = Make("lineskip");
  for (const Variation& v : variations) {
    SCOPED_TRACE(::testing::Message() << fc.name << ", skip " << v.pattern.skip << " draw " << v.pattern.draw
                                      << " offset " << v.pattern.offset);
    RenderSetup s(host, kSpriteW, kSpriteH, fc.stage, fc.colour, kSpriteW, kStageH);
    ref::Scramble(s.colour, random);
    ref::Scramble(s.destination, random);
    ref::ScrambleAlpha(s.alpha, random);
    s.blendLevel = v.level;
    s.record.opaqueThreshold = v.opaque;
    s.record.transparentThreshold = v.transparent;
    s.copyFlag = v.copyFlag;
    s.useRuns = v.runs;
    s.update = v.update;
    ASSERT_EQ(lineskip.SetParams(Lingo(Props(v.pattern))).error, kOk);

    host::Image expected(kSpriteW, kStageH, fc.stage);
    ref::CopyPixels(s.destination, expected);
    const InversePalette& palette = *s.palette.Get();
    const ref::Compositing k{ref::Family::kPerPixel, v.level, v.opaque, v.transparent};
    const int top = std::max(v.update.top, kSpriteTop), bottom = std::min(v.update.bottom, kSpriteTop + kSpriteH);
    for (int y = top; fc.drawn && y < bottom; ++y) {
      if (!Drawn(v.pattern, y)) continue;
      for (int x = v.update.left; x < v.update.right; ++x) {
        const int sy = y - kSpriteTop;
        ref::Composite(expected, x, y, ref::ReadPixel(s.colour, x, sy, palette), s.alpha.At(x, sy)[0], k, palette);
      }
    }
    ASSERT_EQ(s.Render(lineskip), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
    EXPECT_TRUE(s.destination.Untouched());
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

// Every key Line Skip draws (the table the differential suite draws too), then pairings
// whose three bytes cannot be read from or written to.
std::vector<FormatCase> EveryKey() {
  std::vector<FormatCase> cases;
  for (const ref::ViewPairing& f : ref::LineSkipFormatCases()) cases.push_back({f.name, f.stage, f.colour, true});
  cases.insert(cases.end(), {
                                FormatCase{"0x60 indices onto 32", k32, k8, false},
                                FormatCase{"0x58 words onto 24", k24, k16, false},
                                FormatCase{"0x10 from indices", k16, k8, false},
                                FormatCase{"0x98 wide onto words at depth 24", {24, 2, 0}, k24, false},
                            });
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKey, LineSkipRenderTest, ::testing::ValuesIn(EveryKey()));

// --- patterns --------------------------------------------------------------------------

class LineSkipPatternTest : public ModuleTest {
 protected:
  // Which stage rows a render draws: a sprite of opaque, marked pixels drawn onto a stage
  // of `stageHeight` rows with the update rectangle starting at `updateTop`.
  std::string DrawnRows(host::EffectInstance& lineskip, int spriteHeight, int stageHeight, int updateTop = 0) {
    RenderSetup s(host, 2, spriteHeight, ref::k32, ref::k32, 2, stageHeight);
    for (int y = 0; y < spriteHeight; ++y)
      for (int x = 0; x < 2; ++x) s.colour.At(x, y)[1] = 200, s.alpha.At(x, y)[0] = 255;
    s.update = Rect(0, updateTop, 2, stageHeight);
    EXPECT_EQ(s.Render(lineskip), kOk);
    std::string rows;
    for (int y = 0; y < stageHeight; ++y) rows += s.destination.At(0, y)[1] == 200 ? 'd' : '.';
    return rows;
  }
};

TEST_F(LineSkipPatternTest, WorkedPatterns) {
  auto& lineskip = Make("lineskip");
  EXPECT_EQ(DrawnRows(lineskip, 6, 6), "dddddd") << "a new instance draws every row";
  struct Case {
    const char* props;
    int updateTop;
    const char* want;
  };
  const Case cases[] = {
      {"[#linesToSkip: 0]", 0, "dddddddddddd"},
      {"[#linesToSkip: 1, #linesToDraw: 1, #offset: 0]", 0, ".d.d.d.d.d.d"},
      {"[#offset: 1]", 0, "d.d.d.d.d.d."},
      {"[#linesToSkip: 2, #linesToDraw: 3, #offset: 0]", 7, ".......ddd.."},
      {"[#offset: -3]", 0, ".....ddd..dd"},
      {"[#offset: -3]", 2, ".....ddd..dd"},
      {"[#offset: 4]", 3, "...ddd..ddd."},
      {"[#linesToSkip: -3, #linesToDraw: 0]", 0, "dddddddddddd"},
      {"[#linesToSkip: 1, #linesToDraw: -7, #offset: 2147483647]", 0, "d.d.d.d.d.d."},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(lineskip.SetParams(Lingo(c.props)).error, kOk);
    EXPECT_EQ(DrawnRows(lineskip, 12, 12, c.updateTop), c.want) << c.props << " from row " << c.updateTop;
  }
}

TEST_F(LineSkipPatternTest, TheLinesBelongToTheStageNotTheSprite) {
  auto& lineskip = Make("lineskip");
  ASSERT_EQ(lineskip.SetParams(Lingo("[#linesToSkip: 1, #linesToDraw: 1]")).error, kOk);
  // A 4-row sprite centred on stages of 8 and 10 rows sits at rows 2-5 and 3-6.
  EXPECT_EQ(DrawnRows(lineskip, 4, 8), "...d.d..");
  EXPECT_EQ(DrawnRows(lineskip, 4, 10), "...d.d....");
}

TEST_F(LineSkipPatternTest, ScrollingOffsets) {
  auto& lineskip = Make("lineskip");
  ASSERT_EQ(lineskip.SetParams(Lingo("[#animMode: #infinite, #numFrames: 10, #startSkip: 9, #linesToSkip: 9, #linesToDraw: 1, "
                                     "#startOffset: 0, #endOffset: 10]"))
                .error,
            kOk);
  // The offset runs 1, 2, ..., 9, 0, 1: the drawn row is the one whose row + offset is 9.
  const int offsets[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
  for (int offset : offsets) {
    std::string want(10, '.');
    want[static_cast<std::size_t>(9 - offset)] = 'd';
    EXPECT_EQ(DrawnRows(lineskip, 10, 10), want) << "offset " << offset;
  }
}

TEST_F(LineSkipPatternTest, AnimatedCounts) {
  auto& lineskip = Make("lineskip");
  ASSERT_EQ(lineskip.SetParams(Lingo("[#animMode: #range, #numFrames: 3, #startSkip: 0, #linesToSkip: 3, "
                                     "#startDraw: 4, #endDraw: 1]"))
                .error,
            kOk);
  EXPECT_EQ(DrawnRows(lineskip, 8, 8), ".ddd.ddd") << "skip 1, draw 3";
  EXPECT_EQ(DrawnRows(lineskip, 8, 8), "..dd..dd") << "skip 2, draw 2";
  EXPECT_EQ(DrawnRows(lineskip, 8, 8), "...d...d") << "skip 3, draw 1";
  EXPECT_EQ(DrawnRows(lineskip, 8, 8), "...d...d") << "the pass has ended";
  // A static update without values keeps the values drawn last.
  ASSERT_EQ(lineskip.SetParams(Lingo("[#animMode: #static, #offset: 1]")).error, kOk);
  EXPECT_EQ(DrawnRows(lineskip, 8, 8), "..d...d.");
}

TEST_F(LineSkipPatternTest, ViewWithoutMemoryDrawsNothingButTheTimelineAdvances) {
  auto& lineskip = Make("lineskip");
  ASSERT_EQ(lineskip.SetParams(Lingo("[#animMode: #range, #numFrames: 2, #linesToSkip: 1]")).error, kOk);
  RenderSetup s(host, 3, 3, ref::k32, ref::k32);
  s.colour.DropMemory();
  ASSERT_EQ(s.Render(lineskip), kOk);
  s.update = s.destination.View().bounds;
  ASSERT_EQ(s.Render(lineskip), kOk);
  EXPECT_EQ(lineskip.NeedsFrame(), 0);
  for (std::uint8_t b : s.destination.Pixels()) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace tessera::testing
