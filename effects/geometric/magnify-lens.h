// The geometry of one Magnify frame: where the sprite and the anchor lie on the
// destination, the lens rectangle that narrows the update, the fixed point, the four
// quadrants around it with their walking directions, and the destination pixels whose
// samples stay inside the colour view.
//
// A destination pixel (x, y) shows the colour pixel at the anchor moved by
// ((x - cx) * step) >> 8 columns and ((y - cy) * step) >> 8 rows, step in 1/256 pixel.
#pragma once

#include <cstdint>

#include "interface/rect.h"

namespace tessera {

struct LensPlacement {
  Rect sprite;              // the alpha view's bounds centred on the destination's bounds
  std::int32_t cx, cy;      // the sprite's centre on the destination
  std::int32_t x0, y0;      // the anchor's place on the destination: the centre moved by the point
};

// A quadrant of the lens and the order its pixels are walked in.
struct LensQuadrant {
  Rect area;  // destination coordinates; empty quadrants are skipped
  bool rightToLeft;
  bool bottomToTop;
};
constexpr int kLensQuadrants = 4;

LensPlacement PlaceLens(const Rect& destination, const Rect& alpha, std::int32_t magX, std::int32_t magY);

// The rectangle the samples are kept in: the sprite rectangle, or with a clip argument the
// colour view's whole image; its right and bottom edge one pixel in when interpolating.
Rect LensClip(const LensPlacement& lens, const Rect& colourWholeImage, std::int32_t clipArgument,
              bool interpolating);

// Narrows `update` (destination coordinates) to the lens rectangle; false when nothing is
// left. width and height are the sprite's.
bool NarrowToLens(Rect& update, const LensPlacement& lens, const Rect& clip, std::int32_t width,
                  std::int32_t height, std::int32_t step);

// The destination pixel that shows its own source position.
Point LensFixedPoint(const LensPlacement& lens, std::int32_t magX, std::int32_t magY, std::int32_t step);

// The four quadrants around the fixed point, each cut to `drawable`, in drawing order.
// Magnifying walks each from its outer corner toward the fixed point, shrinking from the
// fixed point outward, so a colour view that shares the destination's pixels is read
// before it is overwritten.
void SplitLens(const LensPlacement& lens, Point fixed, std::int32_t magX, std::int32_t magY, std::int32_t step,
               const Rect& drawable, LensQuadrant (&quadrants)[kLensQuadrants]);

// The destination pixels whose sample column and row (and, with `neighbours`, the next
// column and row) lie inside a colour view of colourWidth x colourHeight pixels, for the
// anchor's column and row in it; also no pixel whose offset times the step would wrap.
Rect LensSampleArea(const LensPlacement& lens, Point anchor, std::int32_t colourWidth,
                    std::int32_t colourHeight, std::int32_t step, bool neighbours);

}  // namespace tessera
