// One sprite's worth of host-side state for repeated renders: the stage (or the planes),
// the colour and alpha views, the run list built once, the palette and the sprite record.
// Colour, stage and alpha are filled from a seeded generator; alpha is soft (uniform bytes).
// The filled destination is kept, so that a case can tell how many pixels a frame changes
// (a format pairing may draw nothing at all, and is then no speed).
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include "host/effect-instance.h"
#include "host/host.h"
#include "host/image.h"
#include "host/palette.h"
#include "host/run-list.h"

namespace tessera::bench {

enum class Drawn { kPerPixel, kWholeSprite, kCopy, kPlanes };

inline const char* DrawnName(Drawn d) {
  switch (d) {
    case Drawn::kPerPixel: return "per_pixel";
    case Drawn::kWholeSprite: return "whole_sprite";
    case Drawn::kCopy: return "copy";
    case Drawn::kPlanes: return "planes";
  }
  return "?";
}

// The colour view of a depth as the host hands it over, and the stage (or colour plane) it
// is drawn into: the same format, except that copies and planes need 3 or more bytes.
inline host::ImageFormat ColourFormat(int depth) { return {depth, depth == 16 ? 2 : depth / 8, 0}; }
inline host::ImageFormat StageFormat(int depth, Drawn d) {
  if (d == Drawn::kCopy || d == Drawn::kPlanes) {
    if (depth == 32) return {32, 4, 0};
    return {depth, 3, 0};
  }
  return ColourFormat(depth);
}

inline void FillRandom(host::Image& image, std::mt19937& random) {
  const auto& f = image.Format();
  for (int y = 0; y < image.Height(); ++y) {
    std::uint8_t* p = image.At(0, y);
    for (int x = 0; x < image.Width(); ++x, p += f.bytesPerPixel)
      for (int i = 0; i < f.bytesPerPixel; ++i) {
        std::uint32_t v = random() & 0xffu;
        if (f.depth == 16 && f.bytesPerPixel >= 3 && i < 3) v &= 0x1fu;   // 5-bit channels
        if (f.depth == 16 && f.bytesPerPixel == 2 && i == 1) v &= 0x7fu;  // bit 15 clear
        p[i] = static_cast<std::uint8_t>(v);
      }
  }
}

// The pixels of an image, row after row without padding.
inline std::vector<std::uint8_t> PixelBytes(const host::Image& image) {
  const std::size_t row = static_cast<std::size_t>(image.Width()) * image.Format().bytesPerPixel;
  std::vector<std::uint8_t> out(row * image.Height());
  for (int y = 0; y < image.Height(); ++y) std::memcpy(out.data() + row * y, image.At(0, y), row);
  return out;
}
inline void RestorePixels(host::Image& image, const std::vector<std::uint8_t>& bytes) {
  const std::size_t row = static_cast<std::size_t>(image.Width()) * image.Format().bytesPerPixel;
  for (int y = 0; y < image.Height(); ++y) std::memcpy(image.At(0, y), bytes.data() + row * y, row);
}
// Marks each pixel of `image` that differs from `bytes`.
inline void MarkChanged(const host::Image& image, const std::vector<std::uint8_t>& bytes, std::vector<bool>& changed) {
  const int bpp = image.Format().bytesPerPixel;
  const std::uint8_t* before = bytes.data();
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* p = image.At(0, y);
    for (int x = 0; x < image.Width(); ++x, p += bpp, before += bpp)
      if (std::memcmp(p, before, bpp) != 0) changed[static_cast<std::size_t>(y) * image.Width() + x] = true;
  }
}

struct RenderFrame {
  RenderFrame(host::Host& host, std::int32_t size, int depth, Drawn drawn, std::uint32_t seed = 2024)
      : drawn(drawn),
        stage(size, size, StageFormat(depth, drawn)),
        colour(size, size, ColourFormat(depth)),
        alpha(size, size, host::ImageFormat{8, 1, 0}),
        alphaPlane(size, size, host::ImageFormat{8, 1, 0}),
        palette(host.Services()) {
    std::mt19937 random(seed);
    FillRandom(stage, random);
    FillRandom(colour, random);
    FillRandom(alpha, random);
    runs = host::BuildRunList(alpha);
    filledStage = PixelBytes(stage);
    filledAlphaPlane = PixelBytes(alphaPlane);
    record.opaqueThreshold = 255;
    record.transparentThreshold = 0;
    for (int i = 0; i < SpriteRecord::kRectSlots; ++i) record.rects[i] = rectSlots[i];
  }

  ErrorCode Render(host::EffectInstance& effect) {
    Rect update = stage.View().bounds;
    if (drawn == Drawn::kPlanes)
      return effect.Ops().RenderPlanes(effect.Interface(), &stage.View(), &alphaPlane.View(), &colour.View(),
                                       &alpha.View(), &update, runs.data(), palette.Get(), blendLevel, 1, 0,
                                       &record);
    const RunCount* list = drawn == Drawn::kWholeSprite ? runs.data() : nullptr;
    return effect.Ops().Render(effect.Interface(), &stage.View(), &colour.View(), &update, &alpha.View(), list,
                               palette.Get(), blendLevel, 1, 0, drawn == Drawn::kCopy ? 1 : 0, &record);
  }

  // Draws one frame on the filled destination and counts the pixels it changed, in the
  // destination or (planes) in either plane. The frame is the case's first, which may allocate.
  std::int64_t ChangedPixels(host::EffectInstance& effect) {
    RestorePixels(stage, filledStage);
    RestorePixels(alphaPlane, filledAlphaPlane);
    Render(effect);
    std::vector<bool> changed(static_cast<std::size_t>(Pixels()), false);
    MarkChanged(stage, filledStage, changed);
    MarkChanged(alphaPlane, filledAlphaPlane, changed);
    std::int64_t count = 0;
    for (bool c : changed) count += c ? 1 : 0;
    return count;
  }

  std::int64_t Pixels() const { return static_cast<std::int64_t>(alpha.Width()) * alpha.Height(); }

  Drawn drawn;
  host::Image stage;  // the destination, or the colour plane
  host::Image colour;
  host::Image alpha;
  host::Image alphaPlane;
  std::vector<std::uint8_t> filledStage, filledAlphaPlane;  // as filled, before any frame
  std::vector<std::uint16_t> runs;
  host::HostPalette palette;
  SpriteRecord record{};
  std::int32_t rectSlots[SpriteRecord::kRectSlots][4] = {};
  std::int32_t blendLevel = 255;
};

// Frames shared by the cases of one size, depth and family, filled once (the fill takes far
// longer than a frame). Released before the host that made their palettes goes.
using FrameCache = std::map<std::tuple<std::int32_t, int, Drawn>, std::unique_ptr<RenderFrame>>;
inline FrameCache& Frames() {
  static FrameCache frames;
  return frames;
}
inline RenderFrame& SharedFrame(host::Host& host, std::int32_t size, int depth, Drawn drawn) {
  auto& slot = Frames()[{size, depth, drawn}];
  if (slot == nullptr) slot = std::make_unique<RenderFrame>(host, size, depth, drawn);
  return *slot;
}
inline void ReleaseFrames() { Frames().clear(); }

}  // namespace tessera::bench
