// Snow's rule with the noise gathered a row at a time (plasma-row.h) and a lane body, for
// frames whose chroma bits stay put (no random colouring) and whose layer sums fit 16
// bits: the span walkers then recolour and blend whole spans. It gives the bytes of
// SnowNoiseRule, and leaves the chroma register as that rule does when its mask is 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/pixel-formats.h"
#include "effects/texture/plasma-row.h"
#include "effects/texture/snow-noise-lanes.h"
#include "effects/texture/snow-noise-rule.h"

namespace tessera {

// The noise bytes of n layer sums, saturated (snow-noise-lanes.h). Out of line, once for
// every walk that calls the rule's BeginRow, and with the shift apart from the frame, which
// the bytes stored could alias: the loop then vectorises.
template <int Bits>
TESSERA_LANE_ENTRY void SnowNoiseBytes(const std::uint16_t* sums, std::int32_t shift, std::uint8_t* noise,
                                       std::int32_t n) {
  for (std::int32_t j = 0; j < n; ++j) {
    const std::int32_t v = SnowNoise<Bits>(sums[j], shift);
    noise[j] = static_cast<std::uint8_t>(v < kNoiseByteMax ? v : kNoiseByteMax);
  }
}

// The frames SnowRowRule draws.
inline bool SnowRowRuleFits(const SnowFrame& f) { return f.chromaMask == 0 && f.layers->count <= kPlasmaRowSumLayers; }

template <int Bits>
class SnowRowRule {
 public:
  explicit SnowRowRule(const SnowFrame& f)
      : frame_(f), rows_(*f.layers, f.rows, f.width), bits_(*f.chromaBits), noiseOp_{LoweredLaneBytes(*f.chromaBits)} {}

  void BeginRow(std::int32_t y) {
    noise_ = rows_.Row(y, [this](std::uint8_t* noise, std::int32_t length) {
      // One period of the map summed; the entries past it repeat its first ones.
      const std::int32_t period = length < kPlasmaMapWidth ? length : kPlasmaMapWidth;
      PlasmaRowSums(*frame_.layers, frame_.cells, period, sums_);
      SnowNoiseBytes<Bits>(sums_, frame_.noiseShift, noise, period);
      std::memcpy(noise + period, noise, static_cast<std::size_t>(length - period));
    });
  }
  // The noise byte clamps as the noise does (snow-noise-lanes.h).
  Rgb operator()(Rgb c, std::int32_t x) const {
    const std::int32_t noise = noise_[PlasmaRowEntry(x)];
    return {SnowChannel<Bits>(c.r, noise, bits_ & kChromaRedBit),
            SnowChannel<Bits>(c.g, noise, bits_ & kChromaGreenBit),
            SnowChannel<Bits>(c.b, noise, bits_ & kChromaBlueBit)};
  }
  void Span(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x, std::int32_t n) const {
    snow_lanes::Noise<Bits, lanes::SpanOrder::kRising>(isa, noiseOp_.lowered, in, noise_, x, out, n);
  }
  // The same from the span's end, for walks that hand a row's spans over from its end.
  void SpanFalling(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x, std::int32_t n) const {
    snow_lanes::Noise<Bits, lanes::SpanOrder::kFalling>(isa, noiseOp_.lowered, in, noise_, x, out, n);
  }
  // The span recoloured and blended by r into 4-byte lanes d in one pass, from its end: at
  // 8 bits only. Four-byte pixels at depth 16 are rare, and bodies of their own would cost
  // the 32-bit module some 7 KB; they take the spans' two passes.
  static constexpr bool kBlendsSpans = Bits == kFullPrecision;
  void BlendSpanFalling(LaneIsa isa, const lanes::AlphaRule& r, std::uint8_t* d, const std::uint8_t* in,
                        const std::uint8_t* a, std::int32_t x, std::int32_t n) const {
    snow_lanes::NoiseBlend<Bits>(isa, noiseOp_, r, d, in, a, noise_, x, n);
  }

 private:
  SnowFrame frame_;
  PlasmaRowCache rows_;
  std::int32_t bits_;
  snow_lanes::NoiseOp<Bits> noiseOp_;
  const std::uint8_t* noise_ = nullptr;  // the current row's
  std::uint16_t sums_[kPlasmaRowEntries];
};

}  // namespace tessera
