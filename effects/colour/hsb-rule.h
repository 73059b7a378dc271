// HSB's pixel rule: the colour through the model, adjusted by the frame's values.
#pragma once

#include <cstdint>

#include "effects/colour/hsb-colour-model.h"
#include "interface/palette-lookup.h"
#include "interface/pixel-formats.h"

namespace tessera {

template <int Bits>
class HsbRule {
 public:
  explicit HsbRule(const HsbFrame& f) : frame_(f) {}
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

 private:
  static constexpr int kWiden = kFullPrecision - kPackedPrecision;

  Rgb Recolour(Rgb c) const { return HsbToRgb(AdjustHsb(RgbToHsb(c), frame_)); }

  HsbFrame frame_;
};

}  // namespace tessera
