// HSB's rule on lanes (compositing/lanes/lane.h): the colour model in vectors of 16-bit channels, SSE2 or
// AVX2 as the processor allows, giving the scalar model's bytes for every frame that
// HsbFrameOf makes. Other frames stay with the scalar model (Covers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/vector-ops.h"
#include "compositing/pixel-formats.h"
#include "effects/colour/hsb-colour-model.h"

namespace tessera {

namespace hsb_model {

// The widest brightness the model meets: a 5-bit view's byte, widened.
constexpr std::int32_t kWidestChannel = kScaleMax << (kFullPrecision - kPackedPrecision);

// hue / 60 as the high word of hue * 1093: exact for every hue 0..359 (checked below).
constexpr std::int32_t kSectorMagic = 1093;
constexpr int kWordBits = 16;

constexpr bool SectorMagicExact() {
  for (std::int32_t h = 0; h < kTurn; ++h)
    if ((h * kSectorMagic) >> kWordBits != h / kSector) return false;
  return true;
}
static_assert(SectorMagicExact());

// The model's two divisions, a / b with a = |difference| * 60 or d * 255 and b = d or max,
// are made as float quotients truncated toward zero, on byte channels (a 5-bit view's
// widened channels scale a and b alike). So a <= 255 * 255 and b <= 255, and both, as
// every product on the way, are exact floats. For k = floor(a / b): if a / b is k the
// quotient is exactly k; otherwise k < a / b <= k + 1 - 1 / b, and since b * (k + 1) <
// a + b < 2^23 the distance 1 / b to k + 1 exceeds a float step there, so the quotient,
// rounded to nearest or in any other mode, lies in [k, k + 1) and truncates to k.
// Negation is exact, so a negative difference truncates toward zero as the integer
// division does.
constexpr std::int32_t kFloatSteps = 1 << 23;  // a float's step near x is at most x / 2^23
constexpr bool kQuotientsExact = kScaleMax * kScaleMax + kScaleMax < kFloatSteps &&
                                 kScaleMax * kSector + kScaleMax < kFloatSteps;
static_assert(kQuotientsExact);

}  // namespace hsb_model

// The frame as the lanes apply it: a channel becomes (value & keep) + add, all ones and the
// shift when shifted, 0 and the forced value when forced. A hue shift is its remainder
// 0..359; shifts of saturation and brightness are held to what can still move a value
// (0..255, or 0..2040 widened), so that sums stay 16-bit and clamp as the unbounded ones do.
struct HsbLaneFrame {
  std::int16_t hueKeep, hueAdd, satKeep, satAdd, brightKeep, brightAdd;
  // The model's factors, read from here so that they stay multiplications (hsb-lane-model.inc).
  std::int16_t sectorWidth, rampScale, sectorRamp;

  // The frames whose values lie in the ranges AdjustHsb expects (every frame HsbFrameOf gives).
  static bool Covers(const HsbFrame& f) {
    using namespace hsb_model;
    const bool hue = f.hueForced ? f.hue >= 0 && f.hue < kTurn : f.hue > -kTurn && f.hue < kTurn;
    const bool sat = !f.satForced || (f.sat >= 0 && f.sat <= kScaleMax);
    const bool bright = !f.brightForced || (f.bright >= 0 && f.bright <= kScaleMax);
    return hue && sat && bright;
  }
  static HsbLaneFrame Of(const HsbFrame& f) {
    using namespace hsb_model;
    constexpr std::int32_t kUp = kScaleMax + 1;            // any larger shift also gives 255
    constexpr std::int32_t kDown = -(kWidestChannel + 1);  // any smaller one also gives 0
    const auto held = [](std::int32_t v) {
      return static_cast<std::int16_t>(v < kDown ? kDown : v > kUp ? kUp : v);
    };
    const auto keep = [](bool forced) { return static_cast<std::int16_t>(forced ? 0 : -1); };
    const std::int32_t hue = f.hueForced ? f.hue % kTurn : (f.hue % kTurn + kTurn) % kTurn;
    return {keep(f.hueForced), static_cast<std::int16_t>(hue), keep(f.satForced),
            held(f.sat),       keep(f.brightForced),           held(f.bright),
            kSector,           kRampScale,                     kSector * kRampScale};
  }
};

namespace hsb_lanes {

// The model's steps are forced inline so that the span's loop keeps channels and
// constants in registers. AVX2 runs it on pairs of registers, whose two chains of work
// overlap (measured a few percent faster); SSE2 on Win32, with eight registers, does not
// gain from pairs.
#if defined(__SSE2__)
namespace sse2 {
#define TESSERA_HSB_LANE_FUNCTION
#define TESSERA_HSB_LANE_INLINE __attribute__((always_inline))
#include "effects/colour/hsb-lane-model.inc"
#undef TESSERA_HSB_LANE_INLINE
#undef TESSERA_HSB_LANE_FUNCTION
}  // namespace sse2
#endif

#if TESSERA_LANES_AVX2
namespace avx2 {
#define TESSERA_HSB_LANE_FUNCTION TESSERA_AVX2_FUNCTION
#define TESSERA_HSB_LANE_INLINE TESSERA_AVX2_FUNCTION __attribute__((always_inline))
#include "effects/colour/hsb-lane-model.inc"
#include "effects/colour/hsb-lane-pair-ops.inc"
#undef TESSERA_HSB_LANE_INLINE
#undef TESSERA_HSB_LANE_FUNCTION
}  // namespace avx2
#endif

// Recolours n lanes with a vector body; false (nothing written) when the instruction set
// has none, for the caller's scalar model.
template <int Bits>
inline bool Span(LaneIsa isa, const HsbLaneFrame& f, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) {
    avx2::LaneModel<avx2::PairOps<lanes::Avx2Ops>>::Span<Bits>(f, in, out, n);
    return true;
  }
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) {
    sse2::LaneModel<lanes::Sse2Ops>::Span<Bits>(f, in, out, n);
    return true;
  }
#endif
  (void)isa, (void)f, (void)in, (void)out, (void)n;
  return false;
}

}  // namespace hsb_lanes
}  // namespace tessera
