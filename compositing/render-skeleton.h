// The render skeleton that the recolouring effects share: place the sprite, cut the three
// parts to the update rectangle and choose the family; the effect advances its timeline and
// draws the parts it is handed back.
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

// A render reads top to bottom:
//
//   const RenderPlacement placed = PlaceRender(request);  // the sprite centred, update narrowed
//   if (placed.Placed()) ShrinkForStrokes(*request.update);  // the effect's own narrowing, if any
//   const RenderParts parts(request, placed);              // the three parts, cut
//   ... step the timeline, compute the frame's values (whether or not anything is drawn) ...
//   if (parts.Empty()) return kOk;
//   ... choose the kernel for parts.family() and draw parts.Args() ...
//
// An effect that paints past a pixel narrows the placed update rectangle (destination
// coordinates) before the parts are cut, only when something is placed, so that every stroke
// stays inside the rectangle the host passed. A narrowed rectangle that no longer equals the
// sprite counts as a part (the run list does not fit it).

// Where the sprite lies and what the update rectangle covers of it.
struct RenderPlacement {
  std::int32_t placement;  // a Placement
  Rect sprite;             // the alpha view's bounds, centred over the destination

  bool Placed() const { return placement != kPlacedNothing; }
};

inline RenderPlacement PlaceRender(const RenderRequest& r) {
  RenderPlacement p{kPlacedNothing, r.alpha->bounds};
  p.placement = PlaceSprite(*r.alpha, *r.destination, *r.update, p.sprite);
  return p;
}

// The three parts of a render: they cover the update rectangle, further restricted to the
// alpha view's bounds and the (centred) colour view's bounds, so that a colour view smaller
// than the sprite is never read outside its pixels. For views of the sprite's size this
// restricts nothing. On return the update rectangle is in sprite coordinates.
class RenderParts {
 public:
  RenderParts(const RenderRequest& r, const RenderPlacement& placed) : RenderParts(r, Cut(r, placed)) {}
  RenderParts(const RenderParts&) = delete;
  RenderParts& operator=(const RenderParts&) = delete;

  bool Empty() const { return placement_ == kPlacedNothing; }
  // The family the placement and the request's run list and copy flag select.
  Family family() const { return FamilyFor(placement_, request_); }
  KernelArgs Args() {
    return {&destination_, &colour_, &alpha_, request_.runs, request_.palette, request_.blendLevel,
            request_.record->opaqueThreshold, request_.record->transparentThreshold};
  }

 private:
  struct Rects {
    std::int32_t placement;
    Rect drawn;     // destination coordinates
    Rect inSprite;  // sprite coordinates
  };
  static Rects Cut(const RenderRequest& r, const RenderPlacement& placed) {
    std::int32_t placement = placed.placement;
    if (placement != kPlacedNothing) {
      if (r.update->area == 0) {
        placement = kPlacedNothing;
      } else if (!r.update->Equals(placed.sprite)) {
        placement = kPlacedPart;
      }
    }
    Rect drawn = *r.update;
    r.update->Offset(Neg32(placed.sprite.left), Neg32(placed.sprite.top));

    r.colour->bounds.CentreOn(r.alpha->bounds);
    Rect inSprite = *r.update;
    inSprite.Intersect(r.alpha->bounds);
    inSprite.Intersect(r.colour->bounds);
    if (!inSprite.Equals(*r.update)) {
      if (inSprite.area == 0) placement = kPlacedNothing;
      if (placement == kPlacedWhole) placement = kPlacedPart;  // the run list no longer fits
      drawn = inSprite;
      drawn.Offset(placed.sprite.left, placed.sprite.top);
    }
    return {placement, drawn, inSprite};
  }
  // The colour view's bounds are centred while its part is cut, then back at the origin.
  RenderParts(const RenderRequest& r, const Rects& c)
      : request_(r),
        placement_(c.placement),
        destination_(*r.destination, c.drawn),
        alpha_(*r.alpha, c.inSprite),
        colour_(*r.colour, c.inSprite) {
    r.colour->bounds.MoveToOrigin();
  }

  const RenderRequest& request_;
  std::int32_t placement_;
  PixelView destination_;
  PixelView alpha_;
  PixelView colour_;
};

}  // namespace tessera
