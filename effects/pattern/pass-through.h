// The lane body of the pattern effects' rules: a pixel's colour is passed on as the walk
// reads it (Line Skip's drawn rows, Mosaic's row of block colours), so the span walkers'
// one-pass blend serves them with nothing to recolour.
#pragma once

#include <cstdint>
#include <cstring>

#include "compositing/kernel-dispatch.h"
#include "compositing/kernel-families.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/map-op.h"
#include "compositing/span-kernels.h"

namespace tessera {

// c' = c, as an op for 4-byte lanes and for the channels of 5-5-5 words alike.
struct PassThroughOp : lanes::IdentityOp {};

// What a span rule (span-kernels.h) adds to its BeginRow and operator() to pass lanes on.
struct PassThroughSpan {
  using LaneOp = PassThroughOp;
  const LaneOp* Op() const { return &kOp; }
  void Span(LaneIsa, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) const {
    if (in != out) std::memcpy(out, in, static_cast<std::size_t>(n) * kLaneBytes);
  }
  static constexpr LaneOp kOp{};
};

// Pixels of 3 or more bytes that are not lanes: the span walkers turn each into a lane and
// back one at a time.
inline bool WideButNotLanes(const PixelView& v) {
  return v.bytesPerPixel >= kWideBytesPerPixel && v.bytesPerPixel != kLaneBytes;
}

// The per-pixel family for a pass-through rule: the plain walk where both the colour and the
// destination would be converted lane by lane, which costs more than blending their bytes.
// Index and 5-5-5 policies meet only their own narrow views, so they compile no plain walk.
template <class Dst, class Src, class Rule>
void PassThroughPerPixel(const KernelArgs& k, Rule& rule) {
  if constexpr (Dst::kPixelBytes >= kWideBytesPerPixel) {
    if (WideButNotLanes(*k.destination) && WideButNotLanes(*k.colour)) return PerPixelFamily<Dst, Src>(k, rule);
  }
  SpanPerPixelFamily<Dst, Src>(k, rule);
}

// The copy family for a pass-through rule: the plain walk, which stores three bytes per
// touched pixel, where destination pixels are not lanes.
template <class Src, class Rule>
void PassThroughCopy(const KernelArgs& k, Rule& rule) {
  if (WideButNotLanes(*k.destination)) return CopyFamily<Src>(k, rule);
  SpanCopyFamily<Src>(k, rule);
}

}  // namespace tessera
