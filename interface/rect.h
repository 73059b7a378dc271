// Rect and Point: the integer geometry of views, update rectangles and boxes.
//
// Rect keeps its width, height and area cached so that pixel loops read them without
// arithmetic. Operations that "recompute" refresh the cache from the edges; the others
// (subtract, move to origin, the two centrings) keep the size they had.
// Its ten 32-bit fields cross the module boundary inside every PixelView.
#pragma once

#include <cstdint>

#include "interface/wrapping.h"

namespace tessera {

struct Point {
  std::int32_t h = 0;  // horizontal
  std::int32_t v = 0;  // vertical
};

// How the host hands points and rectangles over: vertical first, top first.
struct HostPoint {
  std::int32_t v;
  std::int32_t h;
};
struct HostRect {
  std::int32_t top;
  std::int32_t left;
  std::int32_t bottom;
  std::int32_t right;
};

class Rect {
 public:
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  std::int32_t height = 0, width = 0, area = 0;
  std::int32_t centreH = 0, centreV = 0;  // a pair that SetCentre sets and assignment copies
  std::int32_t tag = 0;

  Rect() = default;
  Rect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t tagValue = 0)
      : left(l), top(t), right(r), bottom(b), tag(tagValue) {
    Recompute();
  }
  // A copy carries edges and tag; the centre pair is carried only by assignment.
  Rect(const Rect& o) : left(o.left), top(o.top), right(o.right), bottom(o.bottom), tag(o.tag) {
    Recompute();
  }
  Rect& operator=(const Rect& o) {
    left = o.left;
    top = o.top;
    right = o.right;
    bottom = o.bottom;
    centreH = o.centreH;
    centreV = o.centreV;
    tag = o.tag;
    Recompute();
    return *this;
  }

  void Recompute() {
    height = Abs32(Sub32(bottom, top));
    width = Abs32(Sub32(right, left));
    area = Mul32(width, height);
  }

  void SetLeft(std::int32_t v) { left = v; Recompute(); }
  void SetTop(std::int32_t v) { top = v; Recompute(); }
  void SetRight(std::int32_t v) { right = v; Recompute(); }
  void SetBottom(std::int32_t v) { bottom = v; Recompute(); }
  void Set(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
    Recompute();
  }

  void Offset(std::int32_t dx, std::int32_t dy) {
    left = Add32(left, dx);
    right = Add32(right, dx);
    top = Add32(top, dy);
    bottom = Add32(bottom, dy);
    Recompute();
  }
  void Offset(Point p) { Offset(p.h, p.v); }

  // Moves by -p without touching the cached size.
  void Subtract(Point p) {
    left = Sub32(left, p.h);
    right = Sub32(right, p.h);
    top = Sub32(top, p.v);
    bottom = Sub32(bottom, p.v);
  }
  void MoveToOrigin() {
    right = Sub32(right, left);
    bottom = Sub32(bottom, top);
    left = 0;
    top = 0;
  }
  // Centres this rectangle's cached size on another one; halves drop their remainder.
  void CentreOn(const Rect& o) {
    left = Sub32(Add32(o.left, o.width >> 1), width >> 1);
    top = Sub32(Add32(o.top, o.height >> 1), height >> 1);
    right = Add32(left, width);
    bottom = Add32(top, height);
  }
  void CentreAt(std::int32_t x, std::int32_t y) {
    left = Sub32(x, width >> 1);
    top = Sub32(y, height >> 1);
    right = Add32(left, width);
    bottom = Add32(top, height);
  }

  // In place: an empty result collapses to (0, 0, 0, 0).
  void Intersect(const Rect& o) {
    IntersectionOf(*this, o);
    if (area == 0) {
      left = top = right = bottom = 0;
      width = height = 0;
    }
  }
  // Into this: the crossed edges are kept even when the result is empty.
  void IntersectionOf(const Rect& a, const Rect& b) {
    const std::int32_t l = a.left > b.left ? a.left : b.left;
    const std::int32_t t = a.top > b.top ? a.top : b.top;
    const std::int32_t r = a.right < b.right ? a.right : b.right;
    const std::int32_t bo = a.bottom < b.bottom ? a.bottom : b.bottom;
    left = l;
    top = t;
    right = r;
    bottom = bo;
    // Edges compared, not subtracted: far-apart edges of a hostile rectangle would wrap the
    // difference into a positive width.
    width = r > l ? Sub32(r, l) : 0;
    height = bo > t ? Sub32(bo, t) : 0;
    area = Mul32(width, height);
  }

  bool Equals(const Rect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool Contains(const Rect& o) const {
    return left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom;
  }
  void SetCentre(std::int32_t h, std::int32_t v) {
    centreH = h;
    centreV = v;
  }
};
static_assert(sizeof(Rect) == 40, "Rect is ten 32-bit fields");

}  // namespace tessera
