// The 8-bit destination of Mosaic's sampled colours, for the plain walkers and the span
// walkers alike: an unblended pixel takes the sample's own index, a blended one the inverse
// table's index of the blend.
#pragma once

#include <cstdint>
#include <type_traits>

#include "compositing/span-kernels.h"
#include "effects/pattern/mosaic-samples.h"

namespace tessera {

struct DestPal8Sampled {
  static constexpr int kBits = kFullPrecision;
  static constexpr const char* kName = "dst_pal8_sampled";
  static constexpr bool kNeedsPalette = true;
  static constexpr std::int32_t kPixelBytes = 1;
  static Rgb Load(const std::uint8_t* p, const InversePalette* palette) { return DestPal8::Load(p, palette); }
  static void Store(std::uint8_t* p, const IndexedColour& c, const InversePalette*) { p[0] = c.index; }
  static void Store(std::uint8_t* p, Rgb c, const InversePalette* palette) { DestPal8::Store(p, c, palette); }
};

// The span walkers' form: the lanes of the sample row carry the index in their fourth byte,
// which a pixel written with weight 256 takes in place of the blend's index.
template <>
struct SpanDest<DestPal8Sampled> {
  static constexpr bool kExists = true;
  static constexpr bool kInPlace = false;
  static void Blend(const SpanContext& s, std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w,
                    const std::uint8_t* touched, std::uint8_t*, std::int32_t n) {
    lanes::BlendIntoIndices<true>(s.isa, s.paletteLanes, s.palette->inverseTable, d, s.dStep, c, w, touched, n);
  }
};

// A row of 8-bit pixels over the sample row (4-byte lanes) and one alpha byte a pixel: the
// weights, the blend and the indices in one pass, nothing to recolour.
template <>
struct OnePass<DestPal8Sampled, SourceBytes<kFullPrecision>> {
  static constexpr bool kExists = true;
  static bool Fits(const PartWalk& w) {
    return w.dStep == DestPal8Sampled::kPixelBytes && w.cStep == kLaneBytes && w.aStep == 1;
  }
  template <class Op>
  static void Draw(const SpanContext& s, const Op&, const lanes::AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                   const std::uint8_t* a, std::int32_t n) {
    static_assert(std::is_base_of_v<lanes::IdentityOp, Op>, "the sample row holds the colours as they are drawn");
    lanes::BlendLanesIntoIndices<true>(s.isa, r, s.paletteLanes, s.palette->inverseTable, d, c, a, n);
  }
};

}  // namespace tessera
