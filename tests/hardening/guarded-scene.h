// A render's host-side state with guard bytes around every buffer: the stage, the sprite's
// colour and alpha views, a colour plane and an alpha plane, the run list, the palette and a
// record whose rectangle slots sit between guard words. After a call, Check() says what the
// call wrote where it must not: past a buffer, outside the update rectangle, into the
// sprite's own views, into record slots the call does not report into.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/effect-instance.h"
#include "host/host.h"
#include "host/image.h"
#include "host/palette.h"
#include "host/run-list.h"
#include "interface/effect-interface.h"

namespace tessera::testing {

struct SceneShape {
  std::int32_t spriteWidth = 12, spriteHeight = 10;
  std::int32_t stageWidth = 20, stageHeight = 16;
  host::ImageFormat stage{32, 4, 0};
  host::ImageFormat colour{32, 4, 0};
  host::ImageFormat colourPlane{32, 4, 0};
};

class GuardedScene {
 public:
  static constexpr int kSlotWords = 4;
  static constexpr int kSlotGuard = 2;
  static constexpr int kSlotStride = kSlotWords + 2 * kSlotGuard;
  static constexpr std::int32_t kGuardWord = 0x5a5a5a5a;

  GuardedScene(host::Host& host, const SceneShape& shape, std::uint32_t seed)
      : stage(shape.stageWidth, shape.stageHeight, shape.stage),
        colour(shape.spriteWidth, shape.spriteHeight, shape.colour),
        alpha(shape.spriteWidth, shape.spriteHeight, host::ImageFormat{8, 1, 0}),
        colourPlane(shape.stageWidth, shape.stageHeight, shape.colourPlane),
        alphaPlane(shape.stageWidth, shape.stageHeight, host::ImageFormat{8, 1, 0}),
        palette(host.Services()) {
    std::mt19937 random(seed);
    Fill(stage, random);
    Fill(colour, random);
    Fill(colourPlane, random);
    // Alpha in runs of every class, so that every family and run kind is met.
    for (std::int32_t y = 0; y < alpha.Height(); ++y)
      for (std::int32_t x = 0; x < alpha.Width(); ++x) {
        const int kind = static_cast<int>(((x / 3) + y) % 3);
        alpha.At(x, y)[0] = kind == 0 ? 0 : kind == 1 ? static_cast<std::uint8_t>(1 + random() % 254) : 255;
      }
    runs = host::BuildRunList(alpha);
    record.opaqueThreshold = 255;
    record.transparentThreshold = 0;
    slots.fill(kGuardWord);
    for (int i = 0; i < SpriteRecord::kRectSlots; ++i) {
      std::int32_t* slot = &slots[static_cast<std::size_t>(i) * kSlotStride + kSlotGuard];
      const Rect& s = stage.View().bounds;
      slot[0] = s.left;
      slot[1] = s.top;
      slot[2] = s.right;
      slot[3] = s.bottom;
      record.rects[i] = slot;
    }
    update = stage.View().bounds;
  }

  // Slot 11 with the scene's values; the state before it is kept for Check().
  ErrorCode Render(host::EffectInstance& effect) {
    Keep();
    return effect.Ops().Render(effect.Interface(), &stage.View(), &colour.View(), &update, &alpha.View(),
                               useRuns ? runs.data() : nullptr, palette.Get(), blendLevel, 1, clip, copyFlag,
                               &record);
  }
  ErrorCode RenderPlanes(host::EffectInstance& effect) {
    Keep();
    return effect.Ops().RenderPlanes(effect.Interface(), &colourPlane.View(), &alphaPlane.View(), &colour.View(),
                                     &alpha.View(), &update, runs.data(), palette.Get(), blendLevel, 1, clip,
                                     &record);
  }

  // What the last call wrote where it must not. `planes` says whether it was RenderPlanes;
  // `drawsNothing` that it must have left every pixel as it was.
  void Check(const std::string& what, bool planes, bool drawsNothing = false) const {
    SCOPED_TRACE(what);
    EXPECT_TRUE(stage.Untouched()) << "guard or padding bytes of the stage";
    EXPECT_TRUE(colour.Untouched()) << "guard or padding bytes of the colour view";
    EXPECT_TRUE(alpha.Untouched()) << "guard or padding bytes of the alpha view";
    EXPECT_TRUE(colourPlane.Untouched()) << "guard or padding bytes of the colour plane";
    EXPECT_TRUE(alphaPlane.Untouched()) << "guard or padding bytes of the alpha plane";
    EXPECT_EQ(colour.Pixels(), colourBefore_) << "the colour view was written";
    EXPECT_EQ(alpha.Pixels(), alphaBefore_) << "the alpha view was written";
    if (planes) {
      EXPECT_EQ(stage.Pixels(), stageBefore_) << "RenderPlanes wrote the stage";
      if (drawsNothing) {
        EXPECT_EQ(colourPlane.Pixels(), colourPlaneBefore_) << "the colour plane was drawn";
        EXPECT_EQ(alphaPlane.Pixels(), alphaPlaneBefore_) << "the alpha plane was drawn";
      }
    } else {
      EXPECT_EQ(colourPlane.Pixels(), colourPlaneBefore_) << "Render wrote the colour plane";
      EXPECT_EQ(alphaPlane.Pixels(), alphaPlaneBefore_) << "Render wrote the alpha plane";
      if (drawsNothing) {
        EXPECT_EQ(stage.Pixels(), stageBefore_) << "the stage was drawn";
      } else {
        EXPECT_EQ(ChangedOutside(stage, stageBefore_, updateBefore_), 0) << "stage pixels written outside the update";
      }
    }
    for (int i = 0; i < SpriteRecord::kRectSlots; ++i) {
      const int n = i + 1;
      const bool reported = n == SpriteRecord::kBoxSlot || (planes && n == SpriteRecord::kPlaneBoxSlot);
      for (int w = 0; w < kSlotStride; ++w) {
        const std::size_t at = static_cast<std::size_t>(i) * kSlotStride + w;
        const bool guard = w < kSlotGuard || w >= kSlotGuard + kSlotWords;
        if (guard || !reported) {
          EXPECT_EQ(slots[at], slotsBefore_[at]) << "record slot " << n << " word " << w;
        }
      }
    }
  }

  // Pixels of `image` outside `update` (in the image's coordinates) that differ from `before`.
  static int ChangedOutside(const host::Image& image, const std::vector<std::uint8_t>& before, const Rect& update) {
    const std::vector<std::uint8_t> after = image.Pixels();
    const std::int32_t bpp = image.Format().bytesPerPixel;
    const Rect& b = image.View().bounds;
    int changed = 0;
    for (std::int32_t y = 0; y < image.Height(); ++y)
      for (std::int32_t x = 0; x < image.Width(); ++x) {
        const std::int32_t px = b.left + x, py = b.top + y;
        if (px >= update.left && px < update.right && py >= update.top && py < update.bottom) continue;
        const std::size_t at = (static_cast<std::size_t>(y) * image.Width() + x) * bpp;
        for (std::int32_t i = 0; i < bpp; ++i) changed += after[at + i] != before[at + i];
      }
    return changed;
  }

  host::Image stage, colour, alpha, colourPlane, alphaPlane;
  std::vector<std::uint16_t> runs;
  bool useRuns = true;
  host::HostPalette palette;
  SpriteRecord record{};
  std::array<std::int32_t, kSlotStride * SpriteRecord::kRectSlots> slots{};
  Rect update;
  std::int32_t blendLevel = 255;
  std::int32_t clip = 0;
  std::int32_t copyFlag = 0;

 private:
  static void Fill(host::Image& image, std::mt19937& random) {
    for (std::int32_t y = 0; y < image.Height(); ++y)
      for (std::int32_t x = 0; x < image.Width(); ++x)
        for (std::int32_t i = 0; i < image.Format().bytesPerPixel; ++i)
          image.At(x, y)[i] = static_cast<std::uint8_t>(random());
  }
  void Keep() {
    stageBefore_ = stage.Pixels();
    colourBefore_ = colour.Pixels();
    alphaBefore_ = alpha.Pixels();
    colourPlaneBefore_ = colourPlane.Pixels();
    alphaPlaneBefore_ = alphaPlane.Pixels();
    slotsBefore_ = slots;
    updateBefore_ = update;
  }

  std::vector<std::uint8_t> stageBefore_, colourBefore_, alphaBefore_, colourPlaneBefore_, alphaPlaneBefore_;
  std::array<std::int32_t, kSlotStride * SpriteRecord::kRectSlots> slotsBefore_{};
  Rect updateBefore_;
};

}  // namespace tessera::testing
