#include "cli/render-setup.h"

#include "cli/image-files.h"
#include "cli/palette-file.h"
#include "cli/png-check.h"
#include "cli/transparent-stage.h"
#include "cli/usage-error.h"
#include "host/sample-sprite.h"

namespace tessera::cli {

host::PreviewSetup SetupFrom(const RenderOptions& options, std::int32_t maxSide) {
  host::PreviewSetup setup;
  setup.sprite = options.spritePath ? ReadPng(*options.spritePath, maxSide, options.memoryLimit)
                                    : host::SampleSprite();
  if (options.stagePath) setup.stage = ReadPng(*options.stagePath, maxSide, options.memoryLimit);
  if (options.stageSize) {
    CheckPictureBudget("--stage-size " + std::to_string(options.stageSize->width) + "x" +
                           std::to_string(options.stageSize->height),
                       static_cast<std::uint64_t>(options.stageSize->width),
                       static_cast<std::uint64_t>(options.stageSize->height), options.memoryLimit);
    setup.stageWidth = options.stageSize->width;
    setup.stageHeight = options.stageSize->height;
  }
  if (options.background) setup.background = *options.background;
  setup.depth = options.depth;
  setup.wideColour = options.wideColour;
  setup.wideStage = options.wideStage;
  if (options.palettePath) setup.palette = ReadPaletteFile(*options.palettePath);
  setup.actions = options.actions;
  setup.settings = options.settings;
  return setup;
}

host::PreviewSetup SetupFor(const RenderOptions& options, const host::EffectDescription& effect,
                            std::int32_t maxSide) {
  if (options.settings.planes && !effect.changesAlpha)
    throw UsageError("--planes: " + effect.symbol + " draws no planes (it keeps the sprite's alpha); " +
                     "--background none writes its colours with the sprite's alpha");
  host::PreviewSetup setup = SetupFrom(options, maxSide);
  if (options.transparentStage) DrawOnTransparentStage(effect, setup);
  return setup;
}

}  // namespace tessera::cli
