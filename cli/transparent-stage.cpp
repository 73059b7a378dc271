#include "cli/transparent-stage.h"

#include <algorithm>

namespace tessera::cli {
namespace {

constexpr int kAlphaByte = 3;

}  // namespace

bool TakesSpriteAlpha(const host::EffectDescription& effect) { return !effect.changesAlpha; }

void DrawOnTransparentStage(const host::EffectDescription& effect, host::PreviewSetup& setup) {
  if (effect.changesAlpha)
    setup.settings.planes = true;
  else
    setup.settings.copyFlag = 1;
}

void PlaceSpriteAlpha(host::RgbaPicture& frame, const host::RgbaPicture& sprite, const std::optional<Rect>& update) {
  // Where the host centres the sprite: half the stage less half the sprite, rounded down.
  const std::int32_t left = frame.width / 2 - sprite.width / 2;
  const std::int32_t top = frame.height / 2 - sprite.height / 2;
  std::int32_t x0 = std::max(0, left), y0 = std::max(0, top);
  std::int32_t x1 = std::min(frame.width, left + sprite.width), y1 = std::min(frame.height, top + sprite.height);
  if (update) {
    x0 = std::max(x0, update->left);
    y0 = std::max(y0, update->top);
    x1 = std::min(x1, update->right);
    y1 = std::min(y1, update->bottom);
  }
  for (std::int32_t y = 0; y < frame.height; ++y)
    for (std::int32_t x = 0; x < frame.width; ++x) {
      const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      frame.At(x, y)[kAlphaByte] = inside ? sprite.At(x - left, y - top)[kAlphaByte] : 0;
    }
}

}  // namespace tessera::cli
