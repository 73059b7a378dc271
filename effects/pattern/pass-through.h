// The lane body of the pattern effects' rules: a pixel's colour is passed on as the walk
// reads it (Line Skip's drawn rows, Mosaic's row of block colours), so the span walkers'
// one-pass blend serves them with nothing to recolour.
#pragma once

#include <cstdint>
#include <cstring>

#include "interface/lanes.h"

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

}  // namespace tessera
