// HSB's pixel rule: the colour through the model, adjusted by the frame's values.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/map-op.h"
#include "compositing/pixel-formats.h"
#include "effects/colour/hsb-colour-model.h"
#include "effects/colour/hsb-lanes.h"
#include "interface/palette-lookup.h"

namespace tessera {

template <int Bits>
class HsbRule {
 public:
  explicit HsbRule(const HsbFrame& f)
      : frame_(f), lanes_(HsbLaneFrame::Of(f)), vectorised_(HsbLaneFrame::Covers(f)) {}
  void BeginRow(std::int32_t) {}
  Rgb operator()(Rgb c, std::int32_t) const {
    if constexpr (Bits == kPackedPrecision) {
      // 5-bit channels widen by << 3 (0..248 for 0..31) and narrow by >> 3 (0..31).
      const Rgb n = Recolour({c.r << kWiden, c.g << kWiden, c.b << kWiden});
      return {n.r >> kWiden, n.g >> kWiden, n.b >> kWiden};
    } else {
      return Recolour(c);
    }
  }
  // The same on lanes: the model in vector lanes when the frame and the instruction set
  // allow, lane by lane through operator() otherwise.
  void Span(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) const {
    if (vectorised_ && hsb_lanes::Span<Bits>(isa, lanes_, in, out, n)) return;
    lanes::MapLanes(in, out, n, [this](Rgb c) { return (*this)(c, 0); });
  }

 private:
  static constexpr int kWiden = kFullPrecision - kPackedPrecision;

  Rgb Recolour(Rgb c) const { return HsbToRgb(AdjustHsb(RgbToHsb(c), frame_)); }

  HsbFrame frame_;
  HsbLaneFrame lanes_;
  bool vectorised_;
};

}  // namespace tessera
