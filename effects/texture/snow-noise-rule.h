// Snow's pixel rule: the layers' cells summed and shifted down give the noise n, added to a
// channel whose chroma bit is clear and subtracted as its complement (c - n - 1) from one
// whose bit is set, clamped; then the noise, masked, is added into the chroma bits.
// In 5-bit precision the noise is n >> 3.
#pragma once

#include <cstdint>

#include "compositing/pixel-formats.h"
#include "effects/texture/plasma-walk.h"
#include "effects/texture/snow-chroma.h"
#include "interface/palette-lookup.h"
#include "interface/wrapping.h"

namespace tessera {

// One frame's values; the layers' walk and the chroma register are the instance's and move
// as the rule visits pixels.
struct SnowFrame {
  const std::uint8_t* cells;
  PlasmaLayers* layers;
  std::int32_t noiseShift;  // 0..6
  std::int32_t* chromaBits;
  std::int32_t chromaMask;
  std::int32_t width;   // of the parts drawn
  std::uint8_t* rows;   // the row table (plasma-row.h)
};

// A channel raised by the noise, or lowered by its complement where its chroma bit is set,
// clamped to the precision's range.
template <int Bits>
std::int32_t SnowChannel(std::int32_t channel, std::int32_t noise, std::int32_t lowered) {
  // c - n - 1 is c plus the noise's complement.
  const std::int32_t v = lowered != 0 ? Sub32(Sub32(channel, noise), 1) : Add32(channel, noise);
  if (v > ChannelMax<Bits>()) return ChannelMax<Bits>();
  return v < 0 ? 0 : v;
}

// The noise of a layer sum: shifted down by the strength, and to 5 bits in that precision.
template <int Bits>
std::int32_t SnowNoise(std::int32_t sum, std::int32_t noiseShift) {
  constexpr int kNarrow = kFullPrecision - kPackedPrecision;  // 8-bit noise to 5-bit
  const std::int32_t n = sum >> noiseShift;
  return Bits == kPackedPrecision ? n >> kNarrow : n;
}

template <int Bits>
class SnowNoiseRule {
 public:
  explicit SnowNoiseRule(const SnowFrame& f) : frame_(f), cursor_(*f.layers) {}
  void BeginRow(std::int32_t y) { cursor_.BeginRow(y); }
  Rgb operator()(Rgb c, std::int32_t x) {
    cursor_.MoveTo(x);
    // One set cell at the default shift of 2: 255 >> 2 = 63.
    const std::int32_t noise = SnowNoise<Bits>(PlasmaSum(*frame_.layers, frame_.cells), frame_.noiseShift);
    cursor_.Step();
    const std::int32_t bits = *frame_.chromaBits;
    const Rgb out{SnowChannel<Bits>(c.r, noise, bits & kChromaRedBit),
                  SnowChannel<Bits>(c.g, noise, bits & kChromaGreenBit),
                  SnowChannel<Bits>(c.b, noise, bits & kChromaBlueBit)};
    *frame_.chromaBits = Add32(bits, noise & frame_.chromaMask);
    return out;
  }

 private:
  SnowFrame frame_;
  PlasmaCursor cursor_;
};

}  // namespace tessera
