// The recolour kernels as the module builds them (span walkers for rules with a lane body,
// plain walkers for the others) against the plain references, over seeded random sprites,
// formats, families, blend levels, thresholds and run lists, with every instruction set the
// processor has: the bytes must be identical, guards and row padding untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "compositing/kernel-dispatch.h"
#include "effects/colour/hsb-rule.h"
#include "effects/colour/rgb-shift-rule.h"
#include "host/host.h"
#include "host/palette.h"
#include "tests/differential/each-instruction-set.h"
#include "tests/differential/random-draws.h"
#include "tests/differential/recolour-reference.h"
#include "tests/support/format-tables.h"

namespace tessera::testing::differential {
namespace {

// A rule whose lane body goes through its scalar operator: the span walkers' conversions
// and blends with every channel value a byte can hold.
struct SwapValues {};
// Bits is not used in the body: moving channels involves no arithmetic, so the result is the same
// at 5 and at 8 bits.
template <int Bits>
class SwapRule {
 public:
  // The swap has no parameters, but the frame is still accepted so that Check can drive this rule
  // like the others.
  explicit SwapRule(const SwapValues&) {}
  void BeginRow(std::int32_t) {}
  // Has to stay in step with SwapReference, which the expected pixels come from: (1, 2, 3) becomes
  // (3, 1, 2).
  Rgb operator()(Rgb c, std::int32_t) const { return {c.b, c.r, c.g}; }
  // The instruction set is ignored, and the operator ignores its second argument, so 0 serves for
  // every pixel of the span.
  void Span(LaneIsa, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) const {
    lanes::MapLanes(in, out, n, [this](Rgb c) { return (*this)(c, 0); });
  }
};

// RandomDraw casts a number from 0 to 2 to this type, so a new kind needs the modulus there and
// the switch in the test extended as well.
enum class RuleKind { kRgb, kHsb, kSwap };

// Holds the parameters of all the rules at once; those of the rules not chosen are drawn and
// printed but have no effect.
struct Draw {
  RuleKind rule;
  px::FormatCase format;
  int width, height;
  int level, opaque, transparent;
  int alphaBytes;
  bool hostileRuns, fullWideBytes;
  RgbShifts shifts;
  int hue, sat, bright;
  bool forceHue, forceSat, forceBright;

  std::string Describe() const {
    std::ostringstream out;
    out << format.name << " " << width << "x" << height << " rule " << static_cast<int>(rule) << " level " << level
        << " opaque " << opaque << " transparent " << transparent << " alpha bytes " << alphaBytes
        << (hostileRuns ? " hostile runs" : "")
        << (fullWideBytes ? " full wide bytes" : "") << " shifts " << shifts.red << "," << shifts.green << ","
        << shifts.blue << " hsb " << hue << "," << sat << "," << bright << " forced " << forceHue << forceSat
        << forceBright;
    return out.str();
  }
};

Draw RandomDraw(std::mt19937& random, const std::vector<px::FormatCase>& formats) {
  Draw d{};
  d.rule = static_cast<RuleKind>(random() % 3);
  d.format = formats[random() % formats.size()];
  // Widths around the span and vector lengths, and odd ones for the tails.
  d.width = random() % 3 == 0 ? Pick(random, {1, 3, 7, 8, 9, 63, 64, 65, 127, 128, 129, 255, 256, 257, 513})
                              : 1 + random() % 150;
  d.height = 1 + random() % 5;
  const bool unpacked = d.format.stage.bytesPerPixel >= 3;
  const CompositingValues v = RandomCompositing(random, unpacked);
  d.level = v.level;
  d.opaque = v.opaque;
  d.transparent = v.transparent;
  d.hostileRuns = random() % 4 == 0;
  // Alpha views of every pixel size (the one-pass bodies take one byte per pixel only).
  d.alphaBytes = Pick(random, {1, 1, 1, 2, 3, 4});
  d.fullWideBytes = unpacked && random() % 3 == 0;
  const auto shift = [&] { return Pick(random, {0, 4, -1, 40, -60, 300, -300, INT32_MAX, INT32_MIN, INT32_MAX - 300,
                                                static_cast<int>(random() % 601) - 300}); };
  d.shifts = {shift(), shift(), shift()};
  d.hue = static_cast<int>(random() % 1441) - 720;
  d.sat = Pick(random, {0, -255, 300, static_cast<int>(random() % 601) - 300});
  d.bright = Pick(random, {0, 50, -300, static_cast<int>(random() % 601) - 300});
  d.forceHue = random() % 4 == 0;
  d.forceSat = random() % 4 == 0;
  d.forceBright = random() % 4 == 0;
  return d;
}

template <template <int> class Rule, class Frame, class Recolour>
void Check(host::HostPalette& palette, const Draw& d, const Frame& frame, const Recolour& recolour, std::mt19937& random) {
  DrawImages images(d.width, d.height, d.format.stage, d.format.colour, d.fullWideBytes, random, d.alphaBytes);
  // Named references, not a structured binding: the lambdas below capture them.
  host::Image& colour = images.colour;
  host::Image& alpha = images.alpha;
  host::Image& stage = images.stage;
  host::Image& expected = images.expected;
  const std::vector<std::uint16_t> runs = RunsOf(alpha, d.hostileRuns, random);

  const InversePalette& pal = *palette.Get();
  const Family family = d.format.family == px::Family::kCopy          ? Family::kCopy
                        : d.format.family == px::Family::kWholeSprite ? Family::kWholeSprite
                                                                      : Family::kPerPixel;
  if (family == Family::kWholeSprite) {
    WholeSpriteReference(expected, colour, alpha, runs, d.level, pal, recolour);
  } else {
    ByAlphaReference(expected, colour, alpha, {d.format.family, d.level, d.opaque, d.transparent}, pal, recolour);
  }

  const auto choice = RecolourKernels<Rule, Frame>::Select(family, colour.View(), stage.View(), palette.Get());
  ASSERT_NE(choice.kernel, nullptr) << d.Describe();
  const std::vector<std::uint8_t> before = stage.Pixels();
  ForEachInstructionSet([&](LaneIsa isa) {
    host::Image drawn(d.width, d.height, d.format.stage);
    px::CopyPixels(stage, drawn);
    const KernelArgs args{&drawn.View(), &colour.View(), &alpha.View(), runs.data(), palette.Get(),
                          d.level, d.opaque, d.transparent};
    choice.kernel(args, frame);
    EXPECT_EQ(FirstDifference(drawn, expected), "")
        << d.Describe() << " with instruction set " << static_cast<int>(isa) << ", row " << choice.name << ", tier "
        << KernelTierName(LastKernelTier());
    EXPECT_TRUE(drawn.Untouched()) << d.Describe();
  });
  EXPECT_EQ(stage.Pixels(), before);
}

using RecolourKernelsTest = KernelTest;

TEST_F(RecolourKernelsTest, SeededRandomDrawsMatchTheReferenceByteForByte) {
  std::mt19937 random(20240917);
  const std::vector<px::FormatCase> formats = px::RecolourFormatCases();
  constexpr int kDraws = 4000;
  for (int i = 0; i < kDraws; ++i) {
    const Draw d = RandomDraw(random, formats);
    // The colour view's depth, not the stage's, selects the arithmetic of the references.
    const bool fiveBit = d.format.colour.depth == 16;
    switch (d.rule) {
      case RuleKind::kRgb:
        Check<RgbShiftRule, RgbShifts>(palette, d, d.shifts, [&](px::Channels c) {
          // At five bits the shift is applied on the 8-bit scale: channel 20 with shift 40 gives
          // (160 + 40) >> 3 = 25.
          return RgbReference(c, d.shifts.red, d.shifts.green, d.shifts.blue, fiveBit);
        }, random);
        break;
      case RuleKind::kHsb: {
        const HsbFrame frame = HsbFrameOf(d.hue, d.sat, d.bright, d.forceHue, d.forceSat, d.forceBright);
        // The adjustment is reduced a second time by the reference's own code, so a mistake in
        // HsbFrameOf is not copied into the expected pixels.
        const hsb_reference::Adjust adjust =
            hsb_reference::Reduced(d.hue, d.sat, d.bright, d.forceHue, d.forceSat, d.forceBright);
        Check<HsbRule, HsbFrame>(palette, d, frame, [&](px::Channels c) { return HsbReference(c, adjust, fiveBit); },
                                 random);
        break;
      }
      case RuleKind::kSwap:
        Check<SwapRule, SwapValues>(palette, d, SwapValues{}, [](px::Channels c) { return SwapReference(c); }, random);
        break;
    }
    if (HasFailure()) break;  // one case at a time, with its description
  }
}

// The checks are made at compile time, so a rule that loses its fast walk stops the build. The
// byte comparison would not notice, since a slower walk gives the same pixels.
TEST_F(RecolourKernelsTest, TheSpanWalkersServeTheRulesWithALaneBody) {
  static_assert(HasSpan<RgbShiftRule<8>>::value && HasSpan<RgbShiftRule<5>>::value);
  static_assert(HasSpan<SwapRule<8>>::value);
  static_assert(HasSpan<HsbRule<8>>::value && HasSpan<HsbRule<5>>::value);
  static_assert(kSpanKernel<DestBytes<8>, SourceBytes<8>, RgbShiftRule<8>>);
  static_assert(kSpanKernel<Dest555, Source555, RgbShiftRule<5>>);
  static_assert(kSpanKernel<DestPal8, SourcePal8, RgbShiftRule<8>>);
  // The unmasked word destination is kept out of the span walkers even with a rule that has a lane
  // body.
  static_assert(!kSpanKernel<Dest555Unmasked, Source555, RgbShiftRule<5>>);
  // The one-pass walks: RGB's op on lanes, words, indices and every source into unpacked
  // destinations; rules without an op never.
  static_assert(kOnePass<DestBytes<8>, SourceBytes<8>, RgbShiftRule<8>>);
  static_assert(kOnePass<DestBytes<8>, SourcePal8, RgbShiftRule<8>>);
  static_assert(kOnePass<DestBytes<5>, Source555, RgbShiftRule<5>>);
  static_assert(kOnePass<Dest555, Source555, RgbShiftRule<5>>);
  static_assert(kOnePass<DestPal8, SourcePal8, RgbShiftRule<8>>);
  // An index destination takes the one-pass walk with an index source, but not with byte colours.
  static_assert(!kOnePass<DestPal8, SourceBytes<8>, RgbShiftRule<8>>);
  // A lane body alone is not enough for one pass: SwapRule has Span but no op.
  static_assert(!kOnePass<DestPal8, SourcePal8, SwapRule<8>>);
  SUCCEED();
}

// The row a frame's views select, by its name (family<destination, source>), and the
// pairings that draw nothing: no palette for indices, a copy onto a narrow destination,
// policies of different precisions, a colour view the group does not read.
TEST_F(RecolourKernelsTest, TheTableGivesEachPairingItsNamedRowOrNone) {
  struct Case {
    Family family;
    host::ImageFormat colour, stage;
    bool withPalette;
    const char* row;  // "none": draws nothing
  };
  const Case cases[] = {
      {Family::kPerPixel, {8, 1}, {8, 1}, true, "per_pixel<dst_pal8, src_pal8>"},
      {Family::kPerPixel, {8, 1}, {8, 1}, false, "none"},
      {Family::kWholeSprite, {16, 2}, {16, 2}, true, "whole_sprite<dst_555, src_555>"},
      {Family::kPerPixel, {16, 3}, {16, 2}, true, "per_pixel<dst_555, src_wide5>"},
      {Family::kPerPixel, {32, 4}, {24, 3}, true, "per_pixel<dst_wide8, src_wide8>"},
      {Family::kPerPixel, {32, 4}, {8, 1}, true, "per_pixel<dst_pal8, src_wide8>"},
      {Family::kPerPixel, {16, 2}, {32, 4}, true, "per_pixel<dst_wide5, src_555>"},  // the colour's precision
      {Family::kPerPixel, {16, 2}, {8, 1}, true, "none"},  // 5-bit channels, an 8-bit palette
      {Family::kCopy, {16, 2}, {16, 3}, true, "copy<dst_wide5, src_555>"},
      {Family::kCopy, {8, 1}, {8, 1}, true, "none"},  // copies write three bytes
      {Family::kPerPixel, {12, 2}, {32, 4}, true, "none"},  // a depth no view is drawn at
  };
  for (const Case& c : cases) {
    host::Image colour(4, 4, c.colour), stage(4, 4, c.stage);
    const auto row = RecolourKernels<RgbShiftRule, RgbShifts>::Select(c.family, colour.View(), stage.View(),
                                                                      c.withPalette ? palette.Get() : nullptr);
    EXPECT_STREQ(row.name, c.row) << "colour depth " << c.colour.depth << ", stage depth " << c.stage.depth;
    EXPECT_EQ(row.kernel != nullptr, std::string(c.row) != "none") << c.row;
  }
}

}  // namespace
}  // namespace tessera::testing::differential
