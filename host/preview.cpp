#include "host/preview.h"

#include <memory>

namespace tessera::host {

PreviewScene::PreviewScene(Host& host, const PreviewSetup& setup)
    : palette_(host.Services(), setup.palette ? *setup.palette : FixedPaletteEntries()) {
  // The three image pointers stay null on this path and Scene() dereferences them, so Ready() must
  // be tested first.
  if (!palette_.Ready()) return;
  // The copy family writes unpacked channels, so its destination is always wide.
  const bool wideStage = setup.wideStage || setup.settings.copyFlag != 0;
  const ImageFormat stageFormat = ViewFormat(setup.depth, wideStage);
  if (setup.stage) {
    stage_ = MakeColourImage(*setup.stage, stageFormat, *palette_.Get());
  } else {
    const std::int32_t width = setup.stageWidth > 0 ? setup.stageWidth : setup.sprite.width;
    const std::int32_t height = setup.stageHeight > 0 ? setup.stageHeight : setup.sprite.height;
    stage_ = MakeFilledImage(width, height, stageFormat, setup.background.data(), *palette_.Get());
  }
  colour_ = MakeColourImage(setup.sprite, ViewFormat(setup.depth, setup.wideColour), *palette_.Get());
  alpha_ = MakeAlphaImage(setup.sprite);
}

namespace {

PreviewResult Drive(Host& host, const std::string& symbol, PreviewScene& scene, const PreviewSetup& setup,
                    FrameObserver& observer) {
  PreviewResult result;
  if (!scene.Ready()) {
    result.createError = kErrOutOfMemory;
    return result;
  }
  std::unique_ptr<EffectInstance> effect = host.CreateEffect(symbol, &result.createError);
  if (effect == nullptr) {
    if (result.createError == kOk) result.createError = kErrNoClass;
    return result;
  }
  result.failures = DriveFrames(host, *effect, scene.Scene(), setup.actions, setup.settings, observer);
  return result;
}

}  // namespace

PreviewResult RunPreview(Host& host, const std::string& symbol, const PreviewSetup& setup,
                         FrameObserver& observer) {
  PreviewScene scene(host, setup);
  return Drive(host, symbol, scene, setup, observer);
}

PreviewResult RunPreview(Host& host, const std::string& symbol, PreviewSetup&& setup, FrameObserver& observer) {
  PreviewScene scene(host, setup);
  setup.sprite = RgbaPicture();
  setup.stage.reset();
  return Drive(host, symbol, scene, setup, observer);
}

}  // namespace tessera::host
