// A contact sheet of an animation: every frame in order, left to right and then down, up
// to kStripColumns a row, with a transparent gap between frames.
#pragma once

#include <vector>

#include "host/stage-views.h"

namespace tessera::cli {

constexpr std::int32_t kStripColumns = 10;
constexpr std::int32_t kStripGap = 2;  // pixels between frames

// Every frame has the first frame's size.
host::RgbaPicture FrameStrip(const std::vector<host::RgbaPicture>& frames);

}  // namespace tessera::cli
