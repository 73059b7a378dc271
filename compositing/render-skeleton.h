// The render skeleton that the recolouring effects share: place the sprite, cut the three
// parts to the update rectangle, advance the timeline, choose the family, draw.
#pragma once

#include <cstdint>

#include "compositing/kernel-families.h"
#include "compositing/place-sprite.h"
#include "interface/effect-interface.h"

namespace tessera {

// Render's arguments, gathered.
struct RenderRequest {
  PixelView* destination;
  PixelView* colour;
  Rect* update;
  PixelView* alpha;
  const RunCount* runs;
  InversePalette* palette;
  std::int32_t blendLevel;
  std::int32_t drawFlag;
  std::int32_t clipArgument;
  std::int32_t copyFlag;
  SpriteRecord* record;
};

// The family a placement and the request's run list and copy flag select.
inline Family FamilyFor(std::int32_t placement, const RenderRequest& r) {
  if (r.copyFlag != 0) return Family::kCopy;
  if (placement == kPlacedWhole && r.runs != nullptr) return Family::kWholeSprite;
  return Family::kPerPixel;
}

// Runs the skeleton. `advance()` steps the timeline and computes the frame's values (it runs
// whether or not anything is drawn); `draw(family, args)` draws the parts.
//
// The three parts cover the update rectangle, further restricted to the alpha view's bounds
// and the (centred) colour view's bounds, so that a colour view smaller than the sprite is
// never read outside its pixels. For views of the sprite's size this restricts nothing.
//
// `narrow(update)` runs on the placed update rectangle (destination coordinates) before the
// parts are cut, only when something is placed: effects that paint past a pixel shrink it so
// that every stroke stays inside the rectangle the host passed. A narrowed rectangle that no
// longer equals the sprite counts as a part (the run list does not fit it).
template <class Narrow, class Advance, class Draw>
ErrorCode RunRenderSkeleton(const RenderRequest& r, Narrow&& narrow, Advance&& advance, Draw&& draw) {
  Rect sprite = r.alpha->bounds;
  std::int32_t placement = PlaceSprite(*r.alpha, *r.destination, *r.update, sprite);
  if (placement != kPlacedNothing) {
    narrow(*r.update);
    if (r.update->area == 0) {
      placement = kPlacedNothing;
    } else if (!r.update->Equals(sprite)) {
      placement = kPlacedPart;
    }
  }

  Rect drawn = *r.update;  // destination coordinates
  r.update->Offset(Neg32(sprite.left), Neg32(sprite.top));

  r.colour->bounds.CentreOn(r.alpha->bounds);
  Rect inSprite = *r.update;
  inSprite.Intersect(r.alpha->bounds);
  inSprite.Intersect(r.colour->bounds);
  if (!inSprite.Equals(*r.update)) {
    if (inSprite.area == 0) placement = kPlacedNothing;
    if (placement == kPlacedWhole) placement = kPlacedPart;  // the run list no longer fits
    drawn = inSprite;
    drawn.Offset(sprite.left, sprite.top);
  }
  PixelView destinationPart(*r.destination, drawn);
  PixelView alphaPart(*r.alpha, inSprite);
  PixelView colourPart(*r.colour, inSprite);
  r.colour->bounds.MoveToOrigin();

  advance();

  if (placement == kPlacedNothing) return kOk;
  const KernelArgs args{&destinationPart, &colourPart, &alphaPart, r.runs, r.palette, r.blendLevel,
                        r.record->opaqueThreshold, r.record->transparentThreshold};
  draw(FamilyFor(placement, r), args);
  return kOk;
}

template <class Advance, class Draw>
ErrorCode RunRenderSkeleton(const RenderRequest& r, Advance&& advance, Draw&& draw) {
  return RunRenderSkeleton(r, [](Rect&) {}, advance, draw);
}

}  // namespace tessera
