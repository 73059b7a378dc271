// A preview from pictures: the sprite and the stage brought into views of the chosen depth,
// the palette of 8-bit views, and one effect instance driven through its frames.
//
//   PreviewSetup setup;
//   setup.sprite = SampleSprite();
//   setup.depth = 16;
//   setup.actions.push_back(...);            // property lists, calls, commands
//   PreviewResult r = RunPreview(host, "swirl", setup, observer);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/frame-driver.h"
#include "host/host.h"
#include "host/palette.h"
#include "host/stage-views.h"

namespace tessera::host {

constexpr std::int32_t kDefaultDepth = 32;

struct PreviewSetup {
  RgbaPicture sprite;
  std::optional<RgbaPicture> stage;             // else a stage filled with `background`
  std::int32_t stageWidth = 0;                  // of a filled stage; 0: the sprite's size
  std::int32_t stageHeight = 0;
  std::array<std::uint8_t, 3> background{};     // red, green, blue
  std::int32_t depth = kDefaultDepth;           // of the stage and the colour view
  bool wideColour = false;                      // the colour view has 3 bytes per pixel
  bool wideStage = false;                       // the stage has 3 bytes per pixel
  std::optional<PaletteEntries> palette;        // else the fixed palette
  std::vector<FrameAction> actions;
  FrameSettings settings;
};

struct PreviewResult {
  ErrorCode createError = kOk;  // the instance could not be made; nothing was driven
  std::int32_t failures = 0;    // calls that answered an error code
};

PreviewResult RunPreview(Host& host, const std::string& symbol, const PreviewSetup& setup,
                         FrameObserver& observer);
// The same, letting go of the setup's pictures once they are in the views, so that a run
// does not hold each picture twice.
PreviewResult RunPreview(Host& host, const std::string& symbol, PreviewSetup&& setup, FrameObserver& observer);

// The views and palette that RunPreview draws with, made from a setup's pictures and depth,
// for a front end that drives the frames itself (FrameStepper).
class PreviewScene {
 public:
  PreviewScene(Host& host, const PreviewSetup& setup);
  PreviewScene(const PreviewScene&) = delete;
  PreviewScene& operator=(const PreviewScene&) = delete;

  bool Ready() const { return palette_.Ready(); }  // false: the palette got no memory
  FrameScene Scene() { return FrameScene{*stage_, *colour_, *alpha_, palette_.Get()}; }

 private:
  HostPalette palette_;
  std::unique_ptr<Image> stage_;
  std::unique_ptr<Image> colour_;
  std::unique_ptr<Image> alpha_;
};

}  // namespace tessera::host
