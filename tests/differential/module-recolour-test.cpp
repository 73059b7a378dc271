// RGB and HSB drawn by the module through the host stand-in (the render skeleton, the
// dispatch and whatever kernels the processor gets) against the plain references, over
// seeded random sprites of span-sized widths, formats, families, levels and thresholds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/differential/recolour-reference.h"
#include "tests/support/format-tables.h"
#include "tests/support/module-fixture.h"
#include "tests/support/render-setup.h"

namespace tessera::testing::differential {
namespace {

using ModuleRecolourTest = ModuleTest;

// Draws each sprite twice from the same inputs, by the reference into a separate image and by the
// effect into the setup's destination, then compares the two pixel buffers whole.
TEST_F(ModuleRecolourTest, RgbAndHsbRendersMatchTheReferences) {
  std::mt19937 random(777);
  const std::vector<px::FormatCase> formats = px::RecolourFormatCases();
  // One instance of each effect serves all the draws, so parameters are set again before each
  // render.
  auto& rgb = Make("rgb");
  auto& hsb = Make("hsb");
  constexpr int kDraws = 240;
  for (int i = 0; i < kDraws && !HasFailure(); ++i) {
    const px::FormatCase& fc = formats[random() % formats.size()];
    const bool useHsb = random() % 2 == 0;
    const int width = 1 + static_cast<int>(random() % 140), height = 1 + static_cast<int>(random() % 4);
    RenderSetup s(host, width, height, fc.stage, fc.colour);
    px::Scramble(s.colour, random);
    px::Scramble(s.destination, random);
    px::ScrambleAlpha(s.alpha, random);
    s.blendLevel = random() % 3 == 0 ? static_cast<int>(random() % 256) : 255;
    // The copy flag and the use of runs follow the family, so that the render takes the same
    // family of drawing as the reference chosen below.
    s.copyFlag = fc.family == px::Family::kCopy;
    s.useRuns = fc.family == px::Family::kWholeSprite;
    // Whole-sprite draws keep the setup's thresholds, as their reference takes none. Elsewhere a
    // random threshold runs from -20 to 279, past both ends of a byte.
    if (fc.family != px::Family::kWholeSprite) {
      s.record.opaqueThreshold = random() % 2 == 0 ? 255 : static_cast<int>(random() % 300) - 20;
      s.record.transparentThreshold = random() % 2 == 0 ? 0 : static_cast<int>(random() % 300) - 20;
    }
    // Shifts from -300 to 300 are larger than a byte channel can move, so results have to be
    // limited or wrapped just as the references do it.
    const int a = static_cast<int>(random() % 601) - 300, b = static_cast<int>(random() % 601) - 300,
              c = static_cast<int>(random() % 601) - 300;
    const std::string values = std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c);
    // Depends on the colour view's depth, not the stage's, because the recolouring works on
    // channels read from the colour view.
    const bool fiveBit = fc.colour.depth == 16;
    const hsb_reference::Adjust adjust = hsb_reference::Reduced(a, b, c, false, false, false);
    const auto recolour = [&](px::Channels in) {
      return useHsb ? HsbReference(in, adjust, fiveBit) : RgbReference(in, a, b, c, fiveBit);
    };
    host::EffectInstance& effect = useHsb ? hsb : rgb;
    const std::string props =
        useHsb ? "[#animMode: #static, #hueShift: " + std::to_string(a) + ", #satShift: " + std::to_string(b) +
                     ", #brightShift: " + std::to_string(c) + "]"
               : "[#animMode: #static, #redShift: " + std::to_string(a) + ", #greenShift: " + std::to_string(b) +
                     ", #blueShift: " + std::to_string(c) + "]";
    ASSERT_EQ(effect.SetParams(Lingo(props)).error, kOk);

    host::Image expected(width, height, fc.stage);
    // The reference must take its copy of the destination before Render, which draws over those
    // pixels; blending against the finished picture would give a wrong expectation.
    px::CopyPixels(s.destination, expected);
    const InversePalette& pal = *s.palette.Get();
    if (fc.family == px::Family::kWholeSprite) {
      WholeSpriteReference(expected, s.colour, s.alpha, host::BuildRunList(s.alpha), s.blendLevel, pal, recolour);
    } else {
      ByAlphaReference(expected, s.colour, s.alpha,
                       {fc.family, s.blendLevel, s.record.opaqueThreshold, s.record.transparentThreshold}, pal,
                       recolour);
    }
    ASSERT_EQ(s.Render(effect), kOk);
    EXPECT_EQ(s.destination.Pixels(), expected.Pixels())
        << (useHsb ? "hsb " : "rgb ") << values << " " << fc.name << " " << width << "x" << height << " level "
        << s.blendLevel << " thresholds " << s.record.opaqueThreshold << "/" << s.record.transparentThreshold;
    EXPECT_TRUE(s.destination.Untouched());
  }
}

}  // namespace
}  // namespace tessera::testing::differential
