// The lane body of the pattern effects' rules: a pixel's colour is passed on as the walk
// reads it (Line Skip's drawn rows, Mosaic's row of block colours), so the span walkers'
// one-pass blend serves them with nothing to recolour.
#pragma once

#include <cstdint>
#include <cstring>

#include "interface/kernel-families.h"
#include "interface/lanes.h"
#include "interface/span-kernels.h"

namespace tessera {

// c' = c, as an op for 4-byte lanes and for the channels of 5-5-5 words alike.
struct PassThroughOp : lanes::IdentityOp {
#if defined(__SSE2__)
  struct Words {};
  Words PrepareWords() const { return {}; }
  void ApplyWords(const Words&, __m128i&, __m128i&, __m128i&) const {}
#endif
};

// What a span rule (span-kernels.h) adds to its BeginRow and operator() to pass lanes on.
struct PassThroughSpan {
  using LaneOp = PassThroughOp;
  const LaneOp* Op() const { return &kOp; }
  void Span(LaneIsa, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) const {
    if (in != out) std::memcpy(out, in, static_cast<std::size_t>(n) * kLaneBytes);
  }
  static constexpr LaneOp kOp{};
};

// The copy family for a pass-through rule: the span walker where destination pixels are
// lanes, else the plain walk, which stores three bytes per touched pixel where the span
// walker would turn each into a lane and back.
template <class Src, class Rule>
void PassThroughCopy(const KernelArgs& k, Rule& rule) {
  if (k.destination->bytesPerPixel == kLaneBytes) {
    SpanCopyFamily<Src>(k, rule);
  } else {
    CopyFamily<Src>(k, rule);
  }
}

}  // namespace tessera
