// The HSB integer colour model and its pixel rule, linked directly.
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "effects/colour/hsb-colour-model.h"
#include "effects/colour/hsb-rule.h"
#include "tests/support/hsb-reference.h"

namespace tessera {
namespace {

namespace ref = hsb_reference;

// Fills the frame directly, without the reduction in HsbFrameOf, so a caller must keep the hue
// within -359..359: AdjustHsb is tested on the footing that one turn brings a sum back into range.
HsbFrame Shift(std::int32_t hue, std::int32_t sat, std::int32_t bright) {
  return {hue, sat, bright, false, false, false};
}
HsbFrame NoChange() { return Shift(0, 0, 0); }

// Copies the fields with no arithmetic, so the rule and the reference start from the same numbers.
// The reduction in HsbFrameOf has already happened by then and is covered by
// ReducesTheFrameValues, not by the grid.
ref::Adjust RefAdjust(const HsbFrame& f) {
  ref::Adjust a;
  a.hue = f.hue;
  a.sat = f.sat;
  a.bright = f.bright;
  a.forceHue = f.hueForced;
  a.forceSat = f.satForced;
  a.forceBright = f.brightForced;
  return a;
}

// EXPECT rather than ASSERT, so a wrong colour reports all its channels. A failure points at these
// lines, which is why the loops set a SCOPED_TRACE before calling.
void ExpectRgb(Rgb got, int r, int g, int b) {
  EXPECT_EQ(got.r, r);
  EXPECT_EQ(got.g, g);
  EXPECT_EQ(got.b, b);
}

// Hue is in degrees, saturation runs 0..255 and brightness is the largest channel. For (200, 100,
// 50) the spread is 150: hue 60 * (100 - 50) / 150 = 20, saturation 255 * 150 / 200 = 191.25, cut
// to 191. Greys have no spread to divide by and give hue 0 and saturation 0.
TEST(HsbColourModel, ConvertsColoursToTheTriple) {
  struct Case {
    Rgb in;
    std::int32_t hue, sat, bright;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 0, 0},          {{128, 128, 128}, 0, 0, 128}, {{255, 255, 255}, 0, 0, 255},
      {{255, 0, 0}, 0, 255, 255},    {{0, 255, 0}, 120, 255, 255}, {{0, 0, 255}, 240, 255, 255},
      {{255, 255, 0}, 60, 255, 255},  // red and green share the maximum: red is taken
      {{0, 255, 255}, 180, 255, 255}, // green before blue
      {{255, 0, 255}, 300, 255, 255}, // -60 + 360
      {{200, 100, 50}, 20, 191, 200}, {{10, 20, 30}, 210, 170, 30},
      {{255, 0, 1}, 0, 255, 255},     // -60 / 255 truncates to 0, not -1
      {{100, 0, 99}, 301, 255, 100},  // -59.4 truncates to -59
      {{1, 0, 0}, 0, 255, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rgb " << c.in.r << "," << c.in.g << "," << c.in.b);
    const Hsb got = RgbToHsb(c.in);
    EXPECT_EQ(got.hue, c.hue);
    EXPECT_EQ(got.sat, c.sat);
    EXPECT_EQ(got.bright, c.bright);
  }
}

// Each hue sits in the middle of its sector, where q and t are equal, so the table pins which
// channel gets the maximum, the minimum and the middle value. It cannot tell q from t; the hue 400
// case of the rule test does, with f = 40.
TEST(HsbColourModel, ConvertsTheTripleBackBySector) {
  // Full saturation and brightness, 30 degrees into each sector: p = 1, and
  // q = t = 255 - (255 * 255 * 30 * 68 >> 20) = 255 - 126 = 129.
  struct Case {
    std::int32_t hue;
    int r, g, b;
  };
  const Case cases[] = {{30, 255, 129, 1}, {90, 129, 255, 1},  {150, 1, 255, 129},
                        {210, 1, 129, 255}, {270, 129, 1, 255}, {330, 255, 1, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hue);
    ExpectRgb(HsbToRgb({c.hue, 255, 255}), c.r, c.g, c.b);
  }
  ExpectRgb(HsbToRgb({200, 0, 77}), 77, 77, 77);  // no saturation: grey, whatever the hue
  ExpectRgb(HsbToRgb({0, 255, 0}), 0, 0, 0);
}

// A shifted hue needs at most one correction because both parts are under a turn: 359 + 359 = 718,
// less 360 is 358. Saturation and brightness are held to 0..255 instead of wrapping, and a forced
// channel ignores the input. The last case mixes the two: hue becomes 40, while 200 + 7 = 207 and
// 100 + 9 = 109.
TEST(HsbColourModel, AdjustsByShiftsAndForcedValues) {
  struct Case {
    Hsb in;
    HsbFrame frame;
    Hsb out;
  };
  const Case cases[] = {
      {{350, 10, 10}, Shift(20, 0, 0), {10, 10, 10}},     // one turn subtracted
      {{10, 10, 10}, Shift(-20, 0, 0), {350, 10, 10}},    // one turn added
      {{359, 10, 10}, Shift(359, 0, 0), {358, 10, 10}},   // the largest sum
      {{0, 10, 10}, Shift(-359, 0, 0), {1, 10, 10}},
      {{100, 200, 100}, Shift(0, 100, -200), {100, 255, 0}},
      {{100, 200, 100}, Shift(0, INT32_MAX, INT32_MIN), {100, 255, 0}},  // no wrap at the limits
      {{100, 20, 30}, Shift(0, INT32_MIN, INT32_MAX), {100, 0, 255}},
      {{100, 200, 100}, {40, 7, 9, true, true, true}, {40, 7, 9}},
      {{100, 200, 100}, {40, 7, 9, true, false, false}, {40, 207, 109}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.hue << " " << c.in.sat << " " << c.in.bright);
    const Hsb got = AdjustHsb(c.in, c.frame);
    EXPECT_EQ(got.hue, c.out.hue);
    EXPECT_EQ(got.sat, c.out.sat);
    EXPECT_EQ(got.bright, c.out.bright);
  }
}

// A forced value replaces the channel, so it must already be valid: hue -400 becomes -40, then
// 320, and the others are cut to 0..255. A shift keeps its full size, since AdjustHsb limits the
// sum and cutting earlier could change it.
TEST(HsbColourModel, ReducesTheFrameValues) {
  struct Case {
    std::int32_t hue, sat, bright;
    bool forced;  // all three channels
    std::int32_t outHue, outSat, outBright;
  };
  const Case cases[] = {
      {400, 300, -5, false, 40, 300, -5},   // shifts keep their size
      {-400, 0, 0, false, -40, 0, 0},       // and the hue its sign
      {-400, 300, -5, true, 320, 255, 0},
      {360, 255, 0, true, 0, 255, 0},
      {INT32_MIN, INT32_MIN, INT32_MAX, true, 232, 0, 255},  // -2^31 % 360 = -128
      {INT32_MIN, INT32_MIN, INT32_MAX, false, -128, INT32_MIN, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hue << (c.forced ? " forced" : " shifted"));
    const HsbFrame f = HsbFrameOf(c.hue, c.sat, c.bright, c.forced, c.forced, c.forced);
    EXPECT_EQ(f.hue, c.outHue);
    EXPECT_EQ(f.sat, c.outSat);
    EXPECT_EQ(f.bright, c.outBright);
  }
}

// The edge cases of the colour model, through the 8-bit rule.
TEST(HsbRule, ReproducesTheModelsResidues) {
  struct Case {
    Rgb in;
    HsbFrame frame;
    int r, g, b;
  };
  // Unchanged red is not an identity: at f = 0, t = 255 - (255 * 255 * 60 * 68 >> 20) = 255 - 253
  // = 2, and p is 1. The green turn moves the same residues to other channels. Greys stay exact
  // because saturation 0 skips the sector arithmetic, even when the hue is shifted.
  const Case cases[] = {
      {{255, 0, 0}, NoChange(), 255, 2, 1},
      {{255, 0, 0}, Shift(120, 0, 0), 1, 255, 2},
      {{255, 0, 0}, Shift(-30, 0, 0), 255, 1, 129},
      // Like 40: f = 40, t = 255 - (255 * 255 * 20 * 68 >> 20) = 255 - 84.
      {{255, 0, 0}, HsbFrameOf(400, 0, 0, false, false, false), 255, 171, 1},
      {{200, 100, 50}, NoChange(), 200, 101, 51},
      {{0, 0, 255}, {0, 0, 0, true, false, false}, 255, 2, 1},
      {{128, 128, 128}, Shift(90, 0, 10), 138, 138, 138},
      {{0, 0, 0}, Shift(0, 0, 50), 50, 50, 50},
      {{10, 20, 30}, Shift(0, -255, 0), 30, 30, 30},
      // Hue 261, saturation 216, brightness forced to 255: sector 4, f = 21, p = 40, t = 116.
      {{90, 30, 200}, HsbFrameOf(0, 0, 300, false, false, true), 116, 40, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rgb " << c.in.r << "," << c.in.g << "," << c.in.b);
    const HsbRule<kFullPrecision> rule(c.frame);
    ExpectRgb(rule(c.in, 0), c.r, c.g, c.b);
  }
}

TEST(HsbRule, WidensAndNarrowsFiveBitChannels) {
  // 16-bit pure red: (248, 0, 0) comes back as (248, 2, 1), which narrows to (31, 0, 0).
  const HsbRule<kPackedPrecision> rule(NoChange());
  ExpectRgb(rule({31, 0, 0}, 0), 31, 0, 0);
  // The residues 1 and 2 lie below 8, so dropping the low three bits removes them and a pure
  // five-bit colour stays pure.
  const HsbRule<kPackedPrecision> turned(Shift(120, 0, 0));
  ExpectRgb(turned({31, 0, 0}, 0), 0, 31, 0);
}

// Every colour of a grid, under a few frames, against the slow reference.
TEST(HsbRule, MatchesTheReferenceOverAColourGrid) {
  // The third frame drives every brightness to 0, so all colours must come out black. The last
  // forces saturation to 0 and brightness to 255, so all must come out white. The fourth has its
  // hue reduced from -30 to 330.
  const std::vector<HsbFrame> frames = {
      NoChange(),
      Shift(137, -40, 25),
      Shift(-359, 300, -300),
      HsbFrameOf(-30, 128, 77, true, true, false),
      HsbFrameOf(200, -20, 400, false, true, true),
  };
  for (const HsbFrame& f : frames) {
    SCOPED_TRACE(testing::Message() << "frame " << f.hue << " " << f.sat << " " << f.bright);
    const HsbRule<kFullPrecision> rule8(f);
    const HsbRule<kPackedPrecision> rule5(f);
    // Counts both grids of one frame but prints only the first four differences, so a broken rule
    // does not flood the log; the check after the loops still fails on any of them.
    int mismatches = 0;
    // The steps 15, 5 and 3 all divide 255, so each channel reaches both 0 and 255: 18 * 52 * 86 =
    // 80496 colours per frame.
    for (int r = 0; r < 256; r += 15) {
      for (int g = 0; g < 256; g += 5) {
        for (int b = 0; b < 256; b += 3) {
          const Rgb got = rule8({r, g, b}, 0);
          const ref::Colour want = ref::Recolour8({r, g, b}, RefAdjust(f));
          if (!(ref::Colour{got.r, got.g, got.b} == want) && ++mismatches < 5)
            ADD_FAILURE() << r << "," << g << "," << b << ": " << got.r << "," << got.g << "," << got.b
                          << " want " << want.r << "," << want.g << "," << want.b;
        }
      }
    }
    // Five bits per channel leave only 32768 colours, so these are tested without gaps.
    for (int r = 0; r < 32; ++r) {
      for (int g = 0; g < 32; ++g) {
        for (int b = 0; b < 32; ++b) {
          const Rgb got = rule5({r, g, b}, 0);
          const ref::Colour want = ref::Recolour5({r, g, b}, RefAdjust(f));
          if (!(ref::Colour{got.r, got.g, got.b} == want) && ++mismatches < 5)
            ADD_FAILURE() << "5-bit " << r << "," << g << "," << b;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace tessera
