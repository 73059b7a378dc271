// Animated GIF encoding of a run of frames, through giflib: each frame with its own colour
// table (exact when the frame has at most 255 colours, else a dithered palette from
// libimagequant), pixels with alpha below half transparent, looping forever.
//
// giflib and libimagequant are built for the native build only: Debian ships no mingw
// build of them, so the Win32 tool writes PNG frames and refuses a .gif name
// (GifAvailable() is false there).
#pragma once

#include <cstdint>
#include <vector>

#include "cli/image-files.h"
#include "host/stage-views.h"

namespace tessera::cli {

constexpr int kGifFrameDelayCentiseconds = 5;  // 20 frames a second

bool GifAvailable();

// Every frame has the first frame's size. Empty when GifAvailable() is false.
Bytes EncodeGif(const std::vector<host::RgbaPicture>& frames, int delayCentiseconds);

}  // namespace tessera::cli
