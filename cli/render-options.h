// The options of `tessera render`, declared once as a table that both the parser and the
// help text read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/animation-writer.h"
#include "cli/option-values.h"
#include "cli/read-limits.h"
#include "cli/progress-line.h"
#include "host/frame-driver.h"

namespace tessera::cli {

constexpr std::int32_t kMaxFrames = 100000;
constexpr std::int32_t kMaxImageSide = 16384;  // pixels, of sprites and stages
constexpr const char* kDefaultOutPattern = "frame-%03d.png";
constexpr std::int32_t kMaxFramesPerSecond = 100;     // a GIF counts its delays in hundredths
constexpr std::int32_t kMaxFrameMilliseconds = 60000;  // --delay, a minute a frame

struct RenderOptions {
  std::string effect;
  std::optional<std::string> spritePath;
  std::optional<std::string> stagePath;
  std::optional<Size> stageSize;
  std::optional<std::array<std::uint8_t, 3>> background;
  bool transparentStage = false;  // --background none
  std::int32_t depth = 32;
  bool wideColour = false;
  bool wideStage = false;
  std::optional<std::string> palettePath;
  std::vector<host::FrameAction> actions;  // in command-line order
  host::FrameSettings settings;
  std::string outPattern = kDefaultOutPattern;
  std::uint64_t memoryLimit = kDefaultMemoryLimit;
  std::optional<std::int32_t> framesPerSecond;
  std::optional<std::int32_t> frameMilliseconds;  // --delay
  std::optional<std::int32_t> loops;
  bool trace = false;
  bool strict = false;                    // warnings are errors
  std::vector<std::string> callEffects;   // the effect symbols that --call texts name
  ProgressMode progress = ProgressMode::kWhenTerminal;
};

// The words after `render`: the effect's name and the options, in any order.
RenderOptions ParseRenderOptions(const std::vector<std::string>& args);

// One line per option: the option, its meaning and its default.
std::string RenderOptionsHelp();

}  // namespace tessera::cli
