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

// A run holds about this many picture-sized images at once (the decoded picture, the stage,
// the colour view, a frame's destination, the frame read back, the frame being encoded), so
// a picture may decode to at most the budget over this.
constexpr std::uint64_t kPictureCopies = 6;

}  // namespace tessera::cli
