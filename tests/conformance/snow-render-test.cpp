// Snow drawn through the binary interface in every format and family, frame after frame,
// compared with pixels computed here from the map, the layers' closed-form walk, the noise
// and chroma arithmetic and the compositing rules.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/format-tables.h"
#include "tests/support/module-fixture.h"
#include "tests/support/plasma-reference.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace px = reference;
namespace ref = plasma_reference;

// What the instance holds between frames, as the test follows it.
struct SnowState {
  // Advanced once for each frame drawn, before its pixels are computed.
  ref::Layers layers;
  // The #speed value divided by 7, so 20 gives about 2.86, -9 runs backwards at about -1.29, and 7
  // equals the default of 1.
  float speedFactor = 1.0f;
  // How far the summed layers are shifted down: 6 minus #strength, so strength 4 gives 2 and
  // strength 0 gives 6. An ignored strength such as 9 leaves 2.
  int shift = 2;
  // The low three bits pick the lowered channels: 1 red, 2 green, 4 blue. A value of 10 is binary
  // 1010, so only green is lowered.
  int chromaBits = 0;
  // With 0 the chroma bits stay fixed. With 0xffff, used for #chroma 2, each visited pixel adds
  // its noise to them, so the lowered channels change along the walk.
  int chromaMask = 0;
};

// Lowering adds the bitwise complement of the noise, which equals subtracting noise + 1: 100 with
// noise 63 gives 36, and 100 with noise 0 still drops to 99. The result is clamped to 0 and max.
int Channel(int c, int noise, bool lowered, int max) {
  const int v = lowered ? c - noise - 1 : c + noise;
  return v < 0 ? 0 : v > max ? max : v;
}

// One frame over the sprite's pixels in the rectangle (sprite coordinates), drawn into
// `expected` (a stage of the sprite's size), in the walk's order so that the chroma
// register moves as the module's does.
void DrawExpectedSnow(host::Image& expected, const RenderSetup& s, const std::vector<std::uint8_t>& map,
                      SnowState& st, px::Family family, int left, int top, int right, int bottom) {
  const InversePalette& palette = *const_cast<RenderSetup&>(s).palette.Get();
  const bool fiveBit = s.colour.Format().depth == 16;
  const int max = fiveBit ? 31 : 255;
  const px::Compositing k{family, s.blendLevel, s.record.opaqueThreshold, s.record.transparentThreshold};
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const int a = s.alpha.At(x, y)[0];
      // The whole-sprite family visits each pixel with any alpha, the others only those above the
      // transparent threshold. At threshold 30, a pixel of alpha 30 counts in the first case only.
      // A skipped pixel must not touch the chroma register either.
      const bool visited = family == px::Family::kWholeSprite ? a != 0 : a > k.transparent;
      if (!visited) continue;
      const int n = ref::Sum(map, st.layers, s.alpha.Width(), s.alpha.Height(), x, y) >> st.shift;
      // Five-bit channels take an eighth of the noise, so 63 becomes 7.
      const int noise = fiveBit ? n >> 3 : n;
      const px::Channels c = px::ReadPixel(s.colour, x, y, palette);
      const px::Channels out{Channel(c.r, noise, st.chromaBits & 1, max), Channel(c.g, noise, st.chromaBits & 2, max),
                             Channel(c.b, noise, st.chromaBits & 4, max)};
      // This comes after the pixel's own channels are computed, so its noise affects the next
      // visited pixel and not itself. The register lives in st and carries on over rows and
      // frames.
      st.chromaBits += noise & st.chromaMask;
      px::Composite(expected, x, y, out, a, k, palette);
    }
}

class SnowRenderTest : public ModuleTest, public ::testing::WithParamInterface<px::FormatCase> {
 protected:
  std::vector<std::uint8_t> map = ref::CommittedMap();
};

TEST_P(SnowRenderTest, MatchesTheReferenceFrameAfterFrame) {
  const px::FormatCase& fc = GetParam();
  ASSERT_EQ(map.size(), 64000u);
  struct Variation {
    const char* props;
    int layers, shift, bits, mask;
    float speedFactor;
    int level, opaque, transparent;
  };
  // The numbers after the properties are the state expected from them. An intensity of 0 or below
  // gives no layers, and the last columns are the blend level and the opaque and transparent
  // thresholds.
  const Variation variations[] = {
      {"[]", 4, 2, 0, 0, 1.0f, 255, 255, 0},
      {"[#intensity: 16, #strength: 4, #chroma: 1]", 16, 2, 7, 0, 1.0f, 255, 255, 0},
      {"[#intensity: 6, #strength: 6, #chroma: 2, #speed: 20]", 6, 0, 0, 0xffff, static_cast<float>(20 / 7.0), 255,
       255, 0},
      {"[#intensity: 3, #strength: 0, #chroma: 5, #speed: -9]", 3, 6, 3, 0, static_cast<float>(-9 / 7.0), 128, 200,
       30},
      {"[#intensity: 8, #strength: 9, #chroma: 12]", 8, 2, 10, 0, 1.0f, 254, 255, 0},  // 9 ignored; 12 as 4
      {"[#intensity: 0, #chroma: 7]", 0, 2, 5, 0, 1.0f, 255, 128, 127},
      {"[#intensity: -5, #chroma: 2]", 0, 2, 0, 0xffff, 1.0f, 255, 255, 0},
  };
  // One generator serves all variations, so each gets different pixels, while the fixed seed makes
  // a failure repeatable.
  std::mt19937 random(913);
  constexpr int kW = 61, kH = 37;
  for (const Variation& v : variations) {
    SCOPED_TRACE(::testing::Message() << fc.name << " " << v.props);
    RenderSetup s(host, kW, kH, fc.stage, fc.colour);
    px::Scramble(s.colour, random);
    px::ScrambleAlpha(s.alpha, random);
    s.blendLevel = v.level;
    s.record.opaqueThreshold = v.opaque;
    s.record.transparentThreshold = v.transparent;
    // These two switches lead the module into the same drawing family that the reference uses.
    s.copyFlag = fc.family == px::Family::kCopy;
    s.useRuns = fc.family == px::Family::kWholeSprite;
    auto& snow = Make("snow");
    // FirstSeed describes the first draws of an unseeded random source, so the layers match it
    // only when they are seeded on a thread that has not drawn before.
    ASSERT_EQ(ref::SetOnFreshThread(snow, Lingo(v.props)).error, kOk);
    SnowState st{ref::FirstSeed(v.layers), v.speedFactor, v.shift, v.bits, v.mask};

    for (int frame = 1; frame <= 3; ++frame) {
      SCOPED_TRACE(frame);
      px::Scramble(s.destination, random);
      host::Image expected(kW, kH, fc.stage);
      // The background is copied before rendering, because blended and skipped pixels depend on
      // what was on the stage.
      px::CopyPixels(s.destination, expected);
      // The module moves its layers before it draws, so the first frame already shows them one
      // step past their seeded phases.
      ref::Advance(st.layers, st.speedFactor);
      DrawExpectedSnow(expected, s, map, st, fc.family, 0, 0, kW, kH);

      // Render narrows the update rectangle to what it placed, so the full bounds have to be set
      // again for each frame.
      s.update = s.destination.View().bounds;
      ASSERT_EQ(s.Render(snow), kOk);
      ASSERT_EQ(s.destination.Pixels(), expected.Pixels());
      EXPECT_TRUE(s.destination.Untouched());
      EXPECT_TRUE(s.colour.Untouched());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, SnowRenderTest, ::testing::ValuesIn(px::RecolourFormatCases()));

class SnowDrawTest : public ModuleTest {
 protected:
  // A sprite of one colour, fully opaque, over a black stage.
  void Uniform(RenderSetup& s, std::uint8_t channel) {
    for (int y = 0; y < s.alpha.Height(); ++y)
      for (int x = 0; x < s.alpha.Width(); ++x) {
        s.alpha.At(x, y)[0] = 255;
        for (int i = 0; i < 3; ++i) s.colour.At(x, y)[i] = channel;
      }
  }
  std::vector<std::uint8_t> map = ref::CommittedMap();
};

TEST_F(SnowDrawTest, OneLayerHitChangesTheChannelsByTheStrengthAndColouring) {
  struct Case {
    const char* props;
    int noise;    // of one hit
    int lowered;  // chroma bits: 1 red, 2 green, 4 blue
  };
  const Case cases[] = {
      {"[#intensity: 1, #strength: 4]", 63, 0},   // 255 >> 2
      {"[#intensity: 1, #strength: 6]", 255, 0},  // clamps at 255
      {"[#intensity: 1, #strength: 0]", 3, 0},    // 255 >> 6
      {"[#intensity: 1, #chroma: 1]", 63, 7},     // 100 - 63 - 1 = 36
      {"[#intensity: 1, #chroma: 3]", 63, 1},
      {"[#intensity: 1, #chroma: 6]", 63, 4},
      {"[#intensity: 1, #chroma: 9]", 63, 7},     // as 1
      {"[#intensity: 1, #chroma: 10]", 63, 0},    // as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.props);
    constexpr int kW = 120, kH = 90;
    RenderSetup s(host, kW, kH, px::k32, px::k32);
    // From 100, a hit of 63 stays in range both ways, giving 163 or 36, while a hit of 255 goes
    // past the top and must clamp.
    Uniform(s, 100);
    auto& snow = Make("snow");
    ASSERT_EQ(ref::SetOnFreshThread(snow, Lingo(c.props)).error, kOk);
    ASSERT_EQ(s.Render(snow), kOk);
    ref::Layers layers = ref::FirstSeed(1);
    ref::Advance(layers, 1.0f);
    // A lowered channel takes the noise's complement: even without a hit it drops by 1.
    const auto channel = [&](bool hit, int bit) {
      const int n = hit ? c.noise : 0;
      const int v = (c.lowered & bit) != 0 ? 100 - n - 1 : 100 + n;
      // Only the upper limit is needed here, since the lowest value in these cases is 36.
      return v > 255 ? 255 : v;
    };
    int hits = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const std::uint8_t* p = s.destination.At(x, y);
        const bool hit = ref::Sum(map, layers, kW, kH, x, y) != 0;
        hits += hit;
        // The bytes of a pixel lie in the order blue, green, red, so index 2 goes with the red bit
        // 1.
        ASSERT_EQ(p[2], channel(hit, 1)) << x << "," << y;
        ASSERT_EQ(p[1], channel(hit, 2)) << x << "," << y;
        ASSERT_EQ(p[0], channel(hit, 4)) << x << "," << y;
      }
    // About the share of set cells in the map, 2.9 percent.
    EXPECT_GT(hits, kW * kH / 100);
    EXPECT_LT(hits, kW * kH * 6 / 100);
  }
}

TEST_F(SnowDrawTest, ASixteenBitHitAddsSevenToEachFiveBitChannel) {
  constexpr int kW = 100, kH = 60;
  RenderSetup s(host, kW, kH, px::k16, px::k16);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      s.alpha.At(x, y)[0] = 255;
      // The low byte comes first, so the word is 0x0421, which is 1 in each of the three five-bit
      // fields.
      s.colour.At(x, y)[0] = 0x21, s.colour.At(x, y)[1] = 0x04;  // 1, 1, 1
    }
  auto& snow = Make("snow");
  ASSERT_EQ(ref::SetOnFreshThread(snow, Lingo("[#intensity: 1]")).error, kOk);
  ASSERT_EQ(s.Render(snow), kOk);
  ref::Layers layers = ref::FirstSeed(1);
  ref::Advance(layers, 1.0f);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int word = s.destination.At(x, y)[0] | (s.destination.At(x, y)[1] << 8);
      const int v = ref::Sum(map, layers, kW, kH, x, y) != 0 ? 8 : 1;  // 1 + (63 >> 3)
      ASSERT_EQ(word, (v << 10) | (v << 5) | v) << x << "," << y;
    }
}

TEST_F(SnowDrawTest, WithoutLayersOnlyLoweredChannelsChangeByOne) {
  constexpr int kW = 20, kH = 10;
  auto& snow = Make("snow");
  ASSERT_EQ(snow.SetParams(Lingo("[#intensity: 2]")).error, kOk);
  // The reseeding fails: no layers are left, and the update still takes its colouring.
  host.PlatformAllocator().FailAllocation(2);
  // The update fails as a whole but its #chroma takes hold, which is why green alone is lowered in
  // the frame below.
  ASSERT_EQ(snow.SetParams(Lingo("[#intensity: 3, #chroma: 4]")).error, kErrOutOfMemory);
  RenderSetup s(host, kW, kH, px::k24, px::k24);
  Uniform(s, 100);
  ASSERT_EQ(s.Render(snow), kOk);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      EXPECT_EQ(s.destination.At(x, y)[2], 100);
      EXPECT_EQ(s.destination.At(x, y)[1], 99);  // green lowered: 100 + ~0
      EXPECT_EQ(s.destination.At(x, y)[0], 100);
    }
}

TEST_F(SnowDrawTest, FrozenSnowStandsStillAndStoppedSnowToo) {
  constexpr int kW = 90, kH = 50;
  for (const char* how : {"speed 0", "stop"}) {
    SCOPED_TRACE(how);
    auto& snow = Make("snow");
    ASSERT_EQ(ref::SetOnFreshThread(snow, Lingo(std::string(how) == "stop" ? "[]" : "[#speed: 0]")).error, kOk);
    if (std::string(how) == "stop") snow.Stop();
    std::vector<std::uint8_t> frames[2];
    // Each frame gets a new setup with the same sprite and a black stage, so only movement of the
    // layers could make the two differ.
    for (auto& frame : frames) {
      RenderSetup s(host, kW, kH, px::k32, px::k32);
      Uniform(s, 100);
      ASSERT_EQ(s.Render(snow), kOk);
      frame = s.destination.Pixels();
    }
    EXPECT_EQ(frames[0], frames[1]);
    // The layers stand at their seeded phases: the top row's blue bytes.
    const ref::Layers layers = ref::FirstSeed(4);
    for (int x = 0; x < kW; ++x) {
      const int blue = 100 + (ref::Sum(map, layers, kW, kH, x, 0) >> 2);
      // Pixel x of the top row starts at byte 4 * x, and its first byte is blue.
      EXPECT_EQ(frames[0][static_cast<std::size_t>(4 * x)], blue > 255 ? 255 : blue) << x;
    }
    // Resumed, it drifts on.
    snow.Resume();
    if (std::string(how) == "speed 0") {
      // Resuming does not replace a speed of 0, so the frozen case also gets speed 7, a factor of
      // 1.
      ASSERT_EQ(snow.SetParams(Lingo("[#speed: 7]")).error, kOk);
    }
    RenderSetup s(host, kW, kH, px::k32, px::k32);
    Uniform(s, 100);
    ASSERT_EQ(s.Render(snow), kOk);
    EXPECT_NE(s.destination.Pixels(), frames[0]);
  }
}

TEST_F(SnowDrawTest, APartialRedrawShowsTheFlecksOfAFullOne) {
  constexpr int kW = 150, kH = 70;
  std::mt19937 random(5);
  RenderSetup full(host, kW, kH, px::k32, px::k32);
  px::Scramble(full.colour, random);
  px::ScrambleAlpha(full.alpha, random);
  RenderSetup part(host, kW, kH, px::k32, px::k32);
  px::CopyPixels(full.colour, part.colour);
  px::CopyPixels(full.alpha, part.alpha);
  // Two instances are needed, since one would move on between the two renders. Seeding each on its
  // own fresh thread gives them the same layers.
  auto& a = Make("snow");
  auto& b = Make("snow");
  ASSERT_EQ(ref::SetOnFreshThread(a, Lingo("[#intensity: 7]")).error, kOk);
  ASSERT_EQ(ref::SetOnFreshThread(b, Lingo("[#intensity: 7]")).error, kOk);
  ASSERT_EQ(full.Render(a), kOk);
  part.update = Rect(50, 13, 131, 60);
  ASSERT_EQ(part.Render(b), kOk);
  EXPECT_TRUE(part.update.Equals(Rect(50, 13, 131, 60)));  // sprite and stage coincide
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 50 && x < 131 && y >= 13 && y < 60;
      const std::uint32_t got = *reinterpret_cast<const std::uint32_t*>(part.destination.At(x, y));
      // Right and bottom are exclusive. Outside the rectangle the stage must keep its zero bytes,
      // which shows that nothing was drawn there.
      const std::uint32_t want = inside ? *reinterpret_cast<const std::uint32_t*>(full.destination.At(x, y)) : 0u;
      ASSERT_EQ(got, want) << x << "," << y;
    }
}

TEST_F(SnowDrawTest, TheLayersMoveOnOverTransparentRunsWiderThanTheMap) {
  // Rows of long transparent runs between short visible ones, drawn by runs and per pixel.
  constexpr int kW = 1100, kH = 5;
  for (px::Family family : {px::Family::kWholeSprite, px::Family::kPerPixel}) {
    RenderSetup s(host, kW, kH, px::k32, px::k32);
    std::mt19937 random(21);
    px::Scramble(s.colour, random);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Each period of 450 pixels has 30 opaque, 10 partly visible and 410 transparent ones. The
        // shift of 97 per row makes runs begin at different columns and cross the row ends.
        const int inRun = (x + 97 * y) % 450;
        s.alpha.At(x, y)[0] = inRun < 30 ? 255 : inRun < 40 ? 140 : 0;
      }
    s.useRuns = family == px::Family::kWholeSprite;
    auto& snow = Make("snow");
    // With #chroma 2 each visited pixel's noise feeds the next, so a layer that lost its place
    // over a transparent run would also spoil the pixels after it.
    ASSERT_EQ(ref::SetOnFreshThread(snow, Lingo("[#intensity: 30, #chroma: 2]")).error, kOk);
    SnowState st{ref::FirstSeed(30), 1.0f, 2, 0, 0xffff};
    ref::Advance(st.layers, 1.0f);
    host::Image expected(kW, kH, px::k32);
    DrawExpectedSnow(expected, s, map, st, family, 0, 0, kW, kH);
    ASSERT_EQ(s.Render(snow), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels());
  }
}

TEST_F(SnowDrawTest, NothingPlacedNothingMoves) {
  constexpr int kW = 40, kH = 30;
  // The stage is 100 by 80 and the sprite is centred: (100 - 40) / 2 = 30 and (80 - 30) / 2 = 25.
  RenderSetup s(host, kW, kH, px::k32, px::k32, 100, 80);
  std::mt19937 random(8);
  px::Scramble(s.colour, random);
  px::ScrambleAlpha(s.alpha, random);
  auto& snow = Make("snow");
  ASSERT_EQ(ref::SetOnFreshThread(snow, Lingo("[#intensity: 9, #chroma: 2]")).error, kOk);
  // The sprite sits at (30, 25) on the stage; this update misses it.
  s.update = Rect(0, 0, 20, 20);
  ASSERT_EQ(s.Render(snow), kOk);
  // An empty update must leave the layers and the chroma register as they were, which the second
  // render proves.
  EXPECT_EQ(s.update.area, 0);
  for (std::uint8_t byte : s.destination.Pixels()) ASSERT_EQ(byte, 0);

  s.update = s.destination.View().bounds;
  ASSERT_EQ(s.Render(snow), kOk);
  SnowState st{ref::FirstSeed(9), 1.0f, 2, 0, 0xffff};
  ref::Advance(st.layers, 1.0f);  // once: the first frame placed nothing
  // The reference is drawn in sprite coordinates on a stage of the sprite's size, so the
  // comparison adds the offset of (30, 25).
  host::Image sprite(kW, kH, px::k32);
  DrawExpectedSnow(sprite, s, map, st, px::Family::kWholeSprite, 0, 0, kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int i = 0; i < 3; ++i) ASSERT_EQ(s.destination.At(x + 30, y + 25)[i], sprite.At(x, y)[i]) << x << "," << y;
}

}  // namespace
}  // namespace tessera::testing
