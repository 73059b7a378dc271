// Snow's rule with the noise gathered a row at a time (plasma-row.h) and a lane body, for
// frames whose chroma bits stay put (no random colouring) and whose layer sums fit 16
// bits: the span walkers then recolour and blend whole spans. It gives the bytes of
// SnowNoiseRule, and leaves the chroma register as that rule does when its mask is 0.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/pixel-formats.h"
#include "effects/texture/plasma-row.h"
#include "effects/texture/snow-noise-lanes.h"
#include "effects/texture/snow-noise-rule.h"

namespace tessera {

// The frames SnowRowRule draws.
inline bool SnowRowRuleFits(const SnowFrame& f) { return f.chromaMask == 0 && f.layers->count <= kPlasmaRowSumLayers; }

template <int Bits>
class SnowRowRule {
 public:
  explicit SnowRowRule(const SnowFrame& f)
      : frame_(f), rows_(*f.layers, f.rows, f.width), bits_(*f.chromaBits), lowered_(LoweredLaneBytes(*f.chromaBits)) {}

  void BeginRow(std::int32_t y) {
    noise_ = rows_.Row(y, [this](std::uint8_t* noise, std::int32_t length) {
      PlasmaRowSums(*frame_.layers, frame_.cells, length, sums_);
      for (std::int32_t j = 0; j < length; ++j) {
        const std::int32_t n = SnowNoise<Bits>(sums_[j], frame_.noiseShift);
        noise[j] = static_cast<std::uint8_t>(n < kNoiseByteMax ? n : kNoiseByteMax);
      }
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
    snow_lanes::Noise<Bits, lanes::SpanOrder::kRising>(isa, lowered_, in, noise_, x, out, n);
  }
  // The same from the span's end, for walks that hand a row's spans over from its end.
  void SpanFalling(LaneIsa isa, const std::uint8_t* in, std::uint8_t* out, std::int32_t x, std::int32_t n) const {
    snow_lanes::Noise<Bits, lanes::SpanOrder::kFalling>(isa, lowered_, in, noise_, x, out, n);
  }

 private:
  SnowFrame frame_;
  PlasmaRowCache rows_;
  std::int32_t bits_;
  Lane lowered_;
  const std::uint8_t* noise_ = nullptr;  // the current row's
  std::uint16_t sums_[kPlasmaRowEntries];
};

}  // namespace tessera
