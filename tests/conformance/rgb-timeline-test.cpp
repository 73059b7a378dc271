// RGB's properties and timeline, observed through the red channel of a one-pixel sprite
// whose colour is black: the drawn red is the frame's shift, clamped at 0.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/module-fixture.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

class RgbTimelineTest : public ModuleTest {
 protected:
  // The red value drawn on each of `frames` frames from a mid-grey pixel (128), so that
  // negative shifts show too.
  std::vector<int> Frames(host::EffectInstance& rgb, int frames) {
    std::vector<int> reds;
    for (int i = 0; i < frames; ++i) {
      RenderSetup s(host, 1, 1, {32, 4, 0}, {32, 4, 0});
      s.colour.At(0, 0)[2] = 128;
      s.alpha.At(0, 0)[0] = 255;
      EXPECT_EQ(s.Render(rgb), kOk);
      reds.push_back(s.destination.At(0, 0)[2] - 128);
    }
    return reds;
  }
};

TEST_F(RgbTimelineTest, EasedRangePassEndsOneShortAndStays) {
  auto& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#animMode: #range, #numFrames: 10, #startRed: 0, #redShift: 100, "
                                "#easeIn: 2, #easeOut: 2]")).error,
            kOk);
  EXPECT_EQ(Frames(rgb, 12), (std::vector<int>{3, 12, 24, 37, 49, 62, 74, 87, 96, 99, 99, 99}));
  EXPECT_EQ(rgb.NeedsFrame(), 0);
}

TEST_F(RgbTimelineTest, InfiniteAndPendulumPasses) {
  auto& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#animMode: #infinite, #numFrames: 4, #endRed: 40]")).error, kOk);
  EXPECT_EQ(Frames(rgb, 6), (std::vector<int>{10, 20, 30, 0, 10, 20}));
  auto& other = Make("rgb");
  ASSERT_EQ(other.SetParams(Lingo("[#animMode: #pendulum, #numFrames: 2, #redShift: 20]")).error, kOk);
  EXPECT_EQ(Frames(other, 6), (std::vector<int>{10, 20, 10, 0, 10, 20}));
}

TEST_F(RgbTimelineTest, APassStartedWhileOneRunsKeepsItsStartAndEnd) {
  auto& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#animMode: #range, #numFrames: 4, #startRed: -40, #redShift: 40]")).error, kOk);
  EXPECT_EQ(Frames(rgb, 2), (std::vector<int>{-20, 0}));
  const auto flags = rgb.SetParams(Lingo("[#animMode: #range, #numFrames: 2]"));
  EXPECT_EQ(flags.stateChange, 0);
  EXPECT_EQ(Frames(rgb, 3), (std::vector<int>{0, 40, 40}));  // from the old start (-40) to the old end
}

TEST_F(RgbTimelineTest, AStaticChangeKeepsWhatShowsAndReplacesOnlyWhatIsGiven) {
  auto& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#animMode: #range, #numFrames: 4, #redShift: 40, #greenShift: 8]")).error, kOk);
  EXPECT_EQ(Frames(rgb, 2), (std::vector<int>{10, 20}));
  const auto flags = rgb.SetParams(Lingo("[#animMode: #static, #greenShift: 50]"));
  EXPECT_EQ(flags.stateChange, 1);
  EXPECT_EQ(Frames(rgb, 2), (std::vector<int>{20, 20}));
}

TEST_F(RgbTimelineTest, PropertiesThatChangeNothing) {
  auto& rgb = Make("rgb");
  ASSERT_EQ(rgb.SetParams(Lingo("[#redShift: 30]")).error, kOk);
  const char* inert[] = {
      "[#animMode: #follow, #redShift: 90]",  // a mode no colour effect knows
      "[#animMode: #nonsense, #redShift: 90]",
      "[#colorShift: [#red: 90], #red: 90]",  // listed, never read
      "[1, 2, 3]",                            // not a property list
      "[#redShift: \"ninety\"]",              // does not convert: absent
  };
  for (const char* text : inert) {
    const auto flags = rgb.SetParams(Lingo(text));
    EXPECT_EQ(flags.error, kOk) << text;
    EXPECT_EQ(flags.redraw, 1) << text;
    EXPECT_EQ(Frames(rgb, 1), (std::vector<int>{30})) << text;
  }
  // A float converts as Lingo's integer() does: halves away from zero.
  ASSERT_EQ(rgb.SetParams(Lingo("[#redShift: -2.5]")).error, kOk);
  EXPECT_EQ(Frames(rgb, 1), (std::vector<int>{-3}));
}

}  // namespace
}  // namespace tessera::testing
