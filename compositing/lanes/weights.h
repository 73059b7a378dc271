// The compositing rules' weights: one formula over an alpha byte, for spans and for the
// vector bodies that blend in the same pass, written once over the vector vocabulary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/lanes/blend.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/vector-ops.h"

namespace tessera {
namespace lanes {

// --- weights from alpha ------------------------------------------------------------------------
//
// The compositing rules as one formula over an alpha byte a:
//   touched = a > transparent
//   w = a > opaqueBelow && writeOpaque ? 256 : (level == 255 ? a : (a * level) >> 8)
// and w = 0 where not touched. The bounds are clamped to -1..255 (a > -1 always holds,
// a > 255 never); level is 0..255, so a * level fits 16 bits unsigned.

struct AlphaRule {
  std::int16_t transparent;  // -1..255
  std::int16_t opaqueBelow;  // -1..255
  std::uint16_t level;       // 0..255
  bool writeOpaque;
};
inline std::int16_t ClampedBound(std::int32_t v) {
  return static_cast<std::int16_t>(v < -1 ? -1 : v > 255 ? 255 : v);
}
inline std::uint16_t RuleWeight(const AlphaRule& r, std::int32_t a) {
  if (a <= r.transparent) return 0;
  if (a > r.opaqueBelow && r.writeOpaque) return kWriteWeight;
  return static_cast<std::uint16_t>(r.level == 255 ? a : (a * r.level) >> 8);
}

constexpr std::uint16_t kFullLevel = 255;  // the level that leaves alpha as it is
constexpr int kLevelShift = 8;             // (a * level) >> 8

// The formula on alpha values of one width: the set's words (WordWeights) or lanes
// (LaneWeights). Without writeOpaque the opaque bound is 255, which no alpha exceeds.
template <class Ops, bool kLanes>
struct RuleWeights {
  using V = typename Ops::V;
  TESSERA_LANE_INLINE explicit RuleWeights(const AlphaRule& r)
      : transparent(SplatOf(r.transparent)),
        opaqueBelow(SplatOf(r.writeOpaque ? r.opaqueBelow : std::int16_t{kFullLevel})),
        level(Ops::Splat(static_cast<std::int16_t>(r.level))),
        write(SplatOf(static_cast<std::int16_t>(kWriteWeight))),
        scale(r.level != kFullLevel) {}
  TESSERA_LANE_INLINE static V SplatOf(std::int16_t v) { return kLanes ? Ops::Splat32(v) : Ops::Splat(v); }
  TESSERA_LANE_INLINE static V Above(V a, V bound) { return kLanes ? Ops::Gt32(a, bound) : Ops::Gt(a, bound); }
  TESSERA_LANE_INLINE V Touched(V a) const { return Above(a, transparent); }
  // The weight as if touched. The level's product is taken on words: a lane's high word
  // is 0, and stays 0.
  TESSERA_LANE_INLINE V Weight(V a) const { return scale ? WeightOf<true>(a) : WeightOf<false>(a); }
  // The same with the level's scaling known to the loop, which then holds no test of it.
  template <bool kScaled>
  TESSERA_LANE_INLINE V WeightOf(V a) const {
    const V scaled = kScaled ? Ops::template ShrU<kLevelShift>(Ops::MulLo(a, level)) : a;
    return Ops::Select(Above(a, opaqueBelow), write, scaled);
  }
  V transparent, opaqueBelow, level, write;
  bool scale;
};
template <class Ops>
using WordWeights = RuleWeights<Ops, false>;
template <class Ops>
using LaneWeights = RuleWeights<Ops, true>;

// The rules whose weight is the alpha itself, but for an opaque alpha of 255 that may be
// written (weight 256): no level's scaling, every alpha above 0 touched (an untouched alpha
// of 0 weighs 0, which leaves its pixel as it is), and an opaque bound of 254 or none. They
// are the host's defaults (blend level 255, thresholds 0 and 255), and their weights cost
// a compare and a subtraction: w = a - (a == opaqueAlpha ? -1 : 0).
struct AlphaWeightRule {
  bool fits;
  std::int16_t opaqueAlpha;  // 255 where it is written, else 256, which no alpha equals
};
TESSERA_LANE_INLINE AlphaWeightRule AlphaWeightRuleOf(const AlphaRule& r) {
  constexpr std::int16_t kNoAlpha = 256, kOpaqueAlpha = 255, kOpaqueBelow = 254;
  const bool never = !r.writeOpaque || r.opaqueBelow >= kOpaqueAlpha;
  const bool at255 = r.writeOpaque && r.opaqueBelow == kOpaqueBelow;
  return {r.level == kFullLevel && r.transparent <= 0 && (never || at255), at255 ? kOpaqueAlpha : kNoAlpha};
}

// Fills w and touched for the whole registers of n alpha bytes one apart; answers how
// many it filled, and ORs into any whether one of them is touched.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t WeightsSteps(Ops, const AlphaRule& r, const std::uint8_t* a, std::uint16_t* w,
                                              std::uint8_t* touched, std::int32_t n, std::uint32_t& any) {
  const WordWeights<Ops> weights(r);
  auto anyTouched = Ops::Zero();
  std::int32_t i = 0;
  for (; i + Ops::kWords <= n; i += Ops::kWords) {
    const auto a16 = Ops::LoadBytesAs16(a + i);
    const auto on = weights.Touched(a16);
    Ops::StoreLanes(reinterpret_cast<std::uint8_t*>(w + i), Ops::And(on, weights.Weight(a16)));
    constexpr int kFlagShift = 15;  // a mask word to 1
    Ops::StoreWordsAsBytes(touched + i, Ops::template ShrU<kFlagShift>(on));
    anyTouched = Ops::Or(anyTouched, on);
  }
  any |= Ops::AnyNonZero(anyTouched) ? 1u : 0u;
  return i;
}

// Fills w and touched for n alpha bytes `step` apart; answers whether any pixel is touched.
// Always inlined natively: its callers' steps are constants there, and a sink's span loop that
// calls it out of line (as the compiler may choose when a file holds many kernels) runs a
// tenth slower. The 32-bit build keeps the compiler's choice, which holds its code size.
#if defined(__GNUC__) && defined(__x86_64__)
__attribute__((always_inline))
#endif
inline bool WeightsOf(const AlphaRule& r, const std::uint8_t* a, std::int32_t step, std::uint16_t* w,
                      std::uint8_t* touched, std::int32_t n) {
  std::int32_t i = 0;
  std::uint32_t any = 0;
  if (kBaselineSteps && step == 1) i = WeightsSteps(BaselineOps{}, r, a, w, touched, n, any);
  for (; i < n; ++i) {
    const std::int32_t v = a[static_cast<std::ptrdiff_t>(i) * step];
    w[i] = RuleWeight(r, v);
    touched[i] = v > r.transparent ? 1 : 0;
    any |= touched[i];
  }
  return any != 0;
}

// Any of n alpha bytes (one byte per pixel) above the transparent bound.
inline bool AnyTouched(const AlphaRule& r, const std::uint8_t* a, std::int32_t n) {
  if (r.transparent < 0) return n > 0;  // every byte is above -1
  using Ops = BaselineOps;
  // Bytes above the bound (0..255) are those whose saturating difference with it is not 0.
  const auto bound = Ops::Splat8(static_cast<std::uint8_t>(r.transparent));
  auto above = Ops::Zero();
  std::int32_t i = 0;
  for (; kBaselineSteps && i + Ops::kBytes <= n; i += Ops::kBytes) above = Ops::Or(above, Ops::SubSat8U(Ops::LoadLanes(a + i), bound));
  std::uint32_t any = Ops::AnyNonZero(above) ? 1u : 0u;
  for (; i < n; ++i) any |= a[i] > r.transparent ? 1u : 0u;
  return any != 0;
}

}  // namespace lanes
}  // namespace tessera
