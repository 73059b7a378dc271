// Two fresh runs of the same frames draw the same pixels: the layers come from a random
// source that is never seeded, so every thread (and every run of the host) starts alike.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/module-fixture.h"
#include "tests/support/plasma-reference.h"
#include "tests/support/reference-pixels.h"
#include "tests/support/render-setup.h"

namespace tessera::testing {
namespace {

namespace px = reference;
namespace ref = plasma_reference;

using Frames = std::vector<std::vector<std::uint8_t>>;

// One effect with its settings and sprite format. With planes set, the frame is drawn into
// separate colour and alpha images instead of the stage.
struct FreshRun {
  const char* symbol;
  const char* props;
  host::ImageFormat format;
  bool planes;
};

using TextureRunsTest = ModuleTest;

TEST_F(TextureRunsTest, TwoFreshRunsDrawTheSameMovingFrames) {
  const FreshRun runs[] = {
      {"snow", "[#intensity: 5, #chroma: 2, #speed: 11]", px::k8, false},
      {"seurat", "[#intensity: 6, #radius: 2, #speed: 3]", px::k16, false},
      {"seurat", "[#intensity: 3, #speed: -5]", px::k24, true},
  };
  constexpr int kW = 64, kH = 48, kFrames = 4;
  for (const FreshRun& run : runs) {
    SCOPED_TRACE(::testing::Message() << run.symbol << " " << run.props);
    Frames frames[2];
    for (Frames& drawn : frames) {
      // Each run needs its own thread, because the second of two runs on one thread would go on
      // from where the first left the random source.
      ref::OnFreshThread([&] {
        auto instance = host.CreateEffect(run.symbol);
        ASSERT_NE(instance, nullptr);
        ASSERT_EQ(instance->SetParams(Lingo(run.props)).error, kOk);
        for (int frame = 0; frame < kFrames; ++frame) {
          RenderSetup s(host, kW, kH, run.format, run.format);
          // The generator restarts from 3 for each frame, so the sprite and its alpha are the same
          // throughout. Whatever differs between frames comes from the effect's own state.
          std::mt19937 random(3);
          px::Scramble(s.colour, random);
          px::ScrambleAlpha(s.alpha, random);
          if (run.planes) {
            host::Image colourPlane(kW, kH, host::ImageFormat{run.format.depth, 3, 0});
            host::Image alphaPlane(kW, kH, host::ImageFormat{8, 1, 0});
            ASSERT_EQ(s.RenderPlanes(*instance, colourPlane, alphaPlane), kOk);
            drawn.push_back(colourPlane.Pixels());
            drawn.push_back(alphaPlane.Pixels());
          } else {
            ASSERT_EQ(s.Render(*instance), kOk);
            drawn.push_back(s.destination.Pixels());
          }
        }
      });
    }
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. Two runs that drew
    // nothing would compare equal, so emptiness is ruled out first.
    ASSERT_FALSE(frames[0].empty());
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_NE(frames[0].front(), frames[0].back());  // and the frames move
  }
}

}  // namespace
}  // namespace tessera::testing
