// The built-in sample sprite: what a preview draws when no sprite file is given.
//
// A disc with a colour wheel round its centre (white at the middle, full colour toward the
// rim), a dark ring, eight dark spokes and a translucent window off-centre, on a fully
// transparent surround. Its rim and the window's rim are antialiased, so the sprite has
// opaque, translucent and transparent pixels, and every effect shows what it does to
// colours, to their positions and to soft edges.
//
// Generated with additions, multiplications, divisions and square roots only, which IEEE
// arithmetic rounds alike on every build, so every build draws the same bytes.
#pragma once

#include "host/stage-views.h"

namespace tessera::host {

constexpr std::int32_t kSampleSpriteSize = 96;  // width and height in pixels

RgbaPicture SampleSprite();

}  // namespace tessera::host
