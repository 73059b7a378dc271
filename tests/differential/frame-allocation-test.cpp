// No allocation per frame: once an instance has drawn its first frame at a size, further
// frames at that size take nothing from the host's allocator, for every registered effect
// and variant, every family, the plane render where the effect has it, and every depth.
#include <gtest/gtest.h>

#include <string>

#include "bench/effect-cases.h"
#include "bench/render-frame.h"
#include "host/lingo-parser.h"
#include "tests/support/module-fixture.h"

namespace tessera::testing {
namespace {

using bench::Drawn;

using FrameAllocationTest = ModuleTest;

TEST_F(FrameAllocationTest, FramesAfterTheFirstAllocateNothing) {
  constexpr int kSize = 48;
  constexpr int kFrames = 6;
  ASSERT_FALSE(host.Effects().empty());
  for (const host::EffectDescription& effect : host.Effects()) {
    for (const bench::EffectVariant& variant : bench::VariantsOf(effect.symbol)) {
      const std::string name = bench::VariantName(effect.symbol, variant);
      for (Drawn drawn : {Drawn::kPerPixel, Drawn::kWholeSprite, Drawn::kCopy, Drawn::kPlanes}) {
        if (drawn == Drawn::kPlanes && !effect.changesAlpha) continue;
        for (int depth : {32, 24, 16, 8}) {
          const std::string what = name + " " + bench::DrawnName(drawn) + " " + std::to_string(depth);
          auto& instance = Make(effect.symbol);
          ASSERT_EQ(instance.SetParams(Lingo(variant.properties)).error, kOk) << what;
          bench::RenderFrame frame(host, kSize, depth, drawn);
          ASSERT_EQ(frame.Render(instance), kOk) << what;
          const std::int64_t before = host.PlatformAllocator().Allocations();
          for (int i = 1; i < kFrames; ++i) ASSERT_EQ(frame.Render(instance), kOk) << what << " frame " << i + 1;
          EXPECT_EQ(host.PlatformAllocator().Allocations(), before) << what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tessera::testing
