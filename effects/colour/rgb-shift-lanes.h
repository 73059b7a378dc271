// RGB's clamped shift on lanes: each channel plus a signed constant, clamped to its range,
// as an op of the one-pass bodies (compositing/lanes/map-op.h), written once over the
// vector vocabulary.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/map-op.h"
#include "compositing/lanes/vector-ops.h"
#include "compositing/pixel-formats.h"

namespace tessera {
namespace lanes {

// --- clamped shift: each channel plus a signed constant, clamped to its range ---------------
//
// up and down hold per channel max(shift, 0) and max(-shift, 0), each at most 255, and
// one of them is 0: a saturating byte add then subtract gives clamp(c + shift, 0, 255).
// At 5 bits a channel is widened to (c << 3) & 255 first and narrowed by >> 3 after:
// clamp(w + s, 0, 255) >> 3 == clamp((w + s) >> 3, 0, 31) for every sum.

struct ClampedShift {
  Lane up, down;
};
inline ClampedShift ClampedShiftOf(std::int32_t red, std::int32_t green, std::int32_t blue) {
  // 64-bit, so that the negation of INT32_MIN is its magnitude.
  const auto part = [](std::int64_t v) { return static_cast<Lane>(v < 0 ? 0 : v > 255 ? 255 : v); };
  const std::int64_t r = red, g = green, b = blue;
  return {part(b) | part(g) << 8 | part(r) << 16, part(-b) | part(-g) << 8 | part(-r) << 16};
}

template <int Bits>
inline Lane ShiftLaneScalar(Lane l, const ClampedShift& s) {
  Lane out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    std::int32_t v = static_cast<std::int32_t>(l >> shift & 0xffu);
    if (Bits == 5) v = (v & 0x1f) << 3;
    v += static_cast<std::int32_t>(s.up >> shift & 0xffu);
    v = v > 255 ? 255 : v;
    v -= static_cast<std::int32_t>(s.down >> shift & 0xffu);
    v = v < 0 ? 0 : v;
    out |= static_cast<Lane>(Bits == 5 ? v >> 3 : v) << shift;
  }
  return out;
}

// The clamped shift as an op (MapOp, RecolourBlend, RecolourBlendWords).
template <int Bits>
struct ShiftOp : VectorForms<ShiftOp<Bits>> {
  static constexpr bool kPacked = Bits == kPackedPrecision;
  static constexpr int kWiden = kFullPrecision - kPackedPrecision;  // 5-bit to 8-bit
  static constexpr int kChannels = 3;

  ShiftOp() = default;
  ShiftOp(ClampedShift shift) : s(shift) {}  // NOLINT: converts as the aggregate it was

  ClampedShift s{};
  Lane ApplyScalar(Lane l) const { return ShiftLaneScalar<Bits>(l, s); }

  // Lanes: the saturating byte add and subtract, the fourth byte's shifts 0.
  template <class Ops>
  struct Constants {
    typename Ops::V up, down, low5;
  };
  template <class Ops>
  TESSERA_LANE_INLINE Constants<Ops> Prepare() const {
    return {Ops::Splat32(static_cast<std::int32_t>(s.up)), Ops::Splat32(static_cast<std::int32_t>(s.down)),
            Ops::Splat8(kChannelMax5)};
  }
  template <class Ops>
  TESSERA_LANE_INLINE typename Ops::V Apply(const Constants<Ops>& k, typename Ops::V v) const {
    // At 5 bits the word shifts move no set bit across a byte: each byte is masked first.
    if constexpr (kPacked) v = Ops::template Shl<kWiden>(Ops::And(v, k.low5));
    v = Ops::SubSat8U(Ops::AddSat8U(v, k.up), k.down);
    if constexpr (kPacked) v = Ops::And(Ops::template ShrU<kWiden>(v), k.low5);
    return v;
  }

  // Channels of words (5 bits): widened by << 3, shifted with 16-bit saturation held to
  // 0..255, narrowed by >> 3; at 8 bits the same without widening.
  template <class Ops>
  struct WordConstants {
    typename Ops::V up[kChannels], down[kChannels], top;
  };
  template <class Ops>
  TESSERA_LANE_INLINE WordConstants<Ops> PrepareWords() const {
    WordConstants<Ops> k;
    for (int i = 0; i < kChannels; ++i) {  // red, green, blue: lane bytes 2, 1, 0
      const int at = 8 * (kChannels - 1 - i);
      k.up[i] = Ops::Splat(static_cast<std::int16_t>(s.up >> at & 0xffu));
      k.down[i] = Ops::Splat(static_cast<std::int16_t>(s.down >> at & 0xffu));
    }
    k.top = Ops::Splat(kChannelMax8);
    return k;
  }
  template <class Ops>
  TESSERA_LANE_INLINE void ApplyWords(const WordConstants<Ops>& k, typename Ops::V& r, typename Ops::V& g,
                                      typename Ops::V& b) const {
    typename Ops::V* channel[kChannels] = {&r, &g, &b};
    for (int i = 0; i < kChannels; ++i) {
      auto v = *channel[i];
      if constexpr (kPacked) v = Ops::template Shl<kWiden>(v);
      v = Ops::SubSatU(Ops::Min(Ops::AddSatU(v, k.up[i]), k.top), k.down[i]);
      if constexpr (kPacked) v = Ops::template ShrU<kWiden>(v);
      *channel[i] = v;
    }
  }
};

}  // namespace lanes
}  // namespace tessera
