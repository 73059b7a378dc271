// RGB's pixel rule: each channel plus its shift, clamped to the channel's range.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/map-op.h"
#include "compositing/pixel-formats.h"
#include "effects/colour/rgb-shift-lanes.h"
#include "interface/palette-lookup.h"
#include "interface/wrapping.h"

namespace tessera {

struct RgbShifts {
  std::int32_t red, green, blue;
};

template <int Bits>
class RgbShiftRule {
 public:
  explicit RgbShiftRule(const RgbShifts& s)
      : shifts_(s),
        op_{lanes::ClampedShiftOf(s.red, s.green, s.blue)},
        saturates_(s.red <= kNoWrap && s.green <= kNoWrap && s.blue <= kNoWrap) {}
  void BeginRow(std::int32_t) {}
  Rgb operator()(Rgb c, std::int32_t) const {
    return {Shift(c.r, shifts_.red), Shift(c.g, shifts_.green), Shift(c.b, shifts_.blue)};
  }
  // The same on lanes: saturating byte arithmetic, unless a shift is so large that the
  // 32-bit sum wraps (then lane by lane through operator()).
  void Span(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) const {
    if (saturates_) return lanes::MapOp(isa, op_, in, out, n);
    lanes::MapLanes(in, out, n, [this](Rgb c) { return (*this)(c, 0); });
  }
  // The op the span walkers may run in the blend's own pass; none when the sums may wrap.
  using LaneOp = lanes::ShiftOp<Bits>;
  const LaneOp* Op() const { return saturates_ ? &op_ : nullptr; }

 private:
  static constexpr std::int32_t kByteMask = 0xff;
  static constexpr int kWiden = kFullPrecision - kPackedPrecision;  // 5-bit to 8-bit
  // Channels (or widened channels) are at most 255, so sums with shifts up to this never wrap.
  static constexpr std::int32_t kNoWrap = INT32_MAX - kChannelMax8;

  static std::int32_t Clamp(std::int32_t v, std::int32_t max) {
    if (v > max) v = max;
    return v < 0 ? 0 : v;
  }
  static std::int32_t Shift(std::int32_t channel, std::int32_t shift) {
    if constexpr (Bits == kPackedPrecision) {
      // Widened to 8 bits within a byte, shifted, narrowed back (arithmetic shift).
      const std::int32_t widened = (channel << kWiden) & kByteMask;
      return Clamp(Add32(widened, shift) >> kWiden, kChannelMax5);
    } else {
      return Clamp(Add32(channel, shift), kChannelMax8);
    }
  }

  RgbShifts shifts_;
  LaneOp op_;
  bool saturates_;
};

}  // namespace tessera
