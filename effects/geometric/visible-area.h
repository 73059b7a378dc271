// Render helpers of the geometric effects around the views they are given: the part of
// the sprite the colour view covers, a private copy of colour pixels, a view's centre.
#pragma once

#include <cstdint>

#include "interface/host-services.h"
#include "interface/pixel-view.h"
#include "interface/rect.h"

namespace tessera {

// `sprite` comes in as the sprite rectangle. With clip argument 0 it is left alone;
// otherwise it leaves as the part of it, centred on the destination, that lies in the
// colour view's whole image, in the sprite's own coordinates ((0, 0) its top-left).
// Answers the area of the result (0: nothing to draw).
std::int32_t VisibleSpriteArea(const PixelView& colour, const PixelView& destination, Rect& sprite,
                               std::int32_t clipArgument);

// Copies the colour pixels under `visible` into *snapshot, allocating it (view and pixel
// memory from `allocator`) unless it already has the colour view's bounds and bytes per
// pixel. kErrOutOfMemory when either allocation fails or the memory would exceed 32 bits;
// kErrNoPixels when the colour view has none. `visible` is cut to the colour view's bounds.
ErrorCode SnapshotColourView(PixelView*& snapshot, PixelView& colour, const Rect& visible,
                             HostAllocator* allocator);
// Returns a snapshot's memory and the view itself; leaves none.
void ReleaseSnapshot(PixelView*& snapshot, HostAllocator* allocator);

// The pixel in column (width >> 1) and row (height >> 1) of `bounds`, counted from the
// view's top-left pixel; none and kErrNoPixels without memory.
std::uint8_t* CentrePixel(PixelView& view, const Rect& bounds, ErrorCode* error);

}  // namespace tessera
