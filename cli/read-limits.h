// The memory budget of one run of the tool, and how input files are held to it: no file is
// read past the bytes its kind can need, and no picture is decoded whose copies would not fit.
#pragma once

#include <cstdint>

namespace tessera::cli {

// What the effects may allocate through the host, what a file read may take and what a
// decoded picture's copies may take, unless --memory-limit says otherwise.
constexpr std::uint64_t kDefaultMemoryLimit = std::uint64_t{1} << 30;  // 1 GiB
constexpr const char* kDefaultMemoryLimitText = "1G";

// A palette file: 256 lines of "RRR GGG BBB" with room for comments.
constexpr std::uint64_t kMaxPaletteFileBytes = 16 * 1024;

// The picture-sized images a run holds at once, counted with headroom: the colour and alpha
// views, the stage, a frame's destination while it is read back, the frame and its RGB copy
// being encoded (4.8 measured for a 4096-pixel square sprite and stage). A picture whose
// RGBA bytes times this exceed the budget is refused before it is decoded.
constexpr std::uint64_t kPictureCopies = 6;

}  // namespace tessera::cli
