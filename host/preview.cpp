#include "host/preview.h"

#include <memory>

namespace tessera::host {

PreviewResult RunPreview(Host& host, const std::string& symbol, const PreviewSetup& setup,
                         FrameObserver& observer) {
  PreviewResult result;
  HostPalette palette(host.Services(), setup.palette ? *setup.palette : FixedPaletteEntries());
  if (!palette.Ready()) {
    result.createError = kErrOutOfMemory;
    return result;
  }

  // The copy family writes unpacked channels, so its destination is always wide.
  const bool wideStage = setup.wideStage || setup.settings.copyFlag != 0;
  const ImageFormat stageFormat = ViewFormat(setup.depth, wideStage);
  std::unique_ptr<Image> stage;
  if (setup.stage) {
    stage = MakeColourImage(*setup.stage, stageFormat, *palette.Get());
  } else {
    const std::int32_t width = setup.stageWidth > 0 ? setup.stageWidth : setup.sprite.width;
    const std::int32_t height = setup.stageHeight > 0 ? setup.stageHeight : setup.sprite.height;
    stage = MakeFilledImage(width, height, stageFormat, setup.background.data(), *palette.Get());
  }
  std::unique_ptr<Image> colour =
      MakeColourImage(setup.sprite, ViewFormat(setup.depth, setup.wideColour), *palette.Get());
  std::unique_ptr<Image> alpha = MakeAlphaImage(setup.sprite);

  std::unique_ptr<EffectInstance> effect = host.CreateEffect(symbol, &result.createError);
  if (effect == nullptr) {
    if (result.createError == kOk) result.createError = kErrNoClass;
    return result;
  }
  const FrameScene scene{*stage, *colour, *alpha, palette.Get()};
  result.failures = DriveFrames(host, *effect, scene, setup.actions, setup.settings, observer);
  return result;
}

}  // namespace tessera::host
