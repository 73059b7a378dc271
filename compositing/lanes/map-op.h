// Recolouring ops over lanes, and the plain map of a span through an op or a scalar rule.
#pragma once

#include <cstdint>
#include <type_traits>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/vector-ops.h"

namespace tessera {
namespace lanes {

// --- ops: a recolouring of lanes that the one-pass bodies run in registers -------------------
//
// An op offers ApplyScalar(lane), and for the vector bodies, written once over the
// vocabulary (vector-ops.h), Apply<Ops>(k, v) on the constants its Prepare<Ops>() makes,
// exactly ApplyScalar lane by lane; for 5-5-5 words ApplyWords<Ops>(k, r, g, b) on channels
// of words, on PrepareWords<Ops>()'s constants. Every function of those is TESSERA_LANE_INLINE.
// VectorForms<Op> adds the forms the index bodies (index-one-pass.h) call by instruction set.
//
// An op whose c' also depends on a byte of its own per pixel (Snow's noise) says so with
// kReadsBytes = true and takes the bytes beside the colour: ApplyScalar(lane, byte), and
// Apply<Ops>(k, v, bytes) with bytes pointing at the register's kLanes bytes (all readable:
// the walks copy a register's last few). The one-pass steps of 4-byte lanes (one-pass.h)
// take such ops with the bytes' row.
template <class Op, class = void>
struct ReadsBytes : std::false_type {};
template <class Op>
struct ReadsBytes<Op, std::enable_if_t<Op::kReadsBytes>> : std::true_type {};
template <class Op>
constexpr bool kReadsBytes = ReadsBytes<Op>::value;

template <class Op>
struct VectorForms {
#if defined(__SSE2__)
  auto PrepareSse2() const { return Self().template Prepare<Sse2Ops>(); }
  template <class K>
  __m128i ApplySse2(const K& k, __m128i v) const {
    return Self().template Apply<Sse2Ops>(k, v);
  }
#endif
#if TESSERA_LANES_AVX2
  TESSERA_AVX2_FUNCTION auto PrepareAvx2() const { return Self().template Prepare<Avx2Ops>(); }
  template <class K>
  TESSERA_AVX2_FUNCTION __m256i ApplyAvx2(const K& k, __m256i v) const {
    return Self().template Apply<Avx2Ops>(k, {v}).v;
  }
#endif
  const Op& Self() const { return static_cast<const Op&>(*this); }
};

// c' = c, as an op: RecolourBlend with it blends lanes that are already recoloured.
struct IdentityOp : VectorForms<IdentityOp> {
  struct Constants {};
  Lane ApplyScalar(Lane l) const { return l; }
  template <class Ops>
  TESSERA_LANE_INLINE Constants Prepare() const {
    return {};
  }
  template <class Ops>
  TESSERA_LANE_INLINE typename Ops::V Apply(const Constants&, typename Ops::V v) const {
    return v;
  }
  template <class Ops>
  TESSERA_LANE_INLINE Constants PrepareWords() const {
    return {};
  }
  template <class Ops>
  TESSERA_LANE_INLINE void ApplyWords(const Constants&, typename Ops::V&, typename Ops::V&, typename Ops::V&) const {}
};

// out = op(in) lane by lane (see RecolourBlend for what an op offers); in and out may be the
// same lanes. An op that reads bytes (kReadsBytes) reads lane i's at bytes[i].
template <class Op>
TESSERA_LANE_ENTRY void MapOpScalar(const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t from,
                                    std::int32_t n, [[maybe_unused]] const std::uint8_t* bytes = nullptr) {
  for (std::int32_t i = from; i < n; ++i) {
    const Lane l = LoadLane(in + kLaneBytes * i);
    if constexpr (kReadsBytes<Op>) {
      StoreLane(out + kLaneBytes * i, op.ApplyScalar(l, bytes[i]));
    } else {
      StoreLane(out + kLaneBytes * i, op.ApplyScalar(l));
    }
  }
}
// The whole registers of n lanes, from the last one where `falling` (one-pass.h says why);
// answers how many it mapped.
template <class Ops, class Op>
TESSERA_LANE_INLINE std::int32_t MapOpSteps(Ops, const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t n,
                                            [[maybe_unused]] const std::uint8_t* bytes = nullptr, bool falling = false) {
  const auto k = op.template Prepare<Ops>();
  const std::int32_t whole = n - n % Ops::kLanes;
  for (std::int32_t j = 0; j < whole; j += Ops::kLanes) {
    const std::int32_t i = falling ? whole - Ops::kLanes - j : j;
    const auto v = Ops::LoadLanes(in + kLaneBytes * i);
    if constexpr (kReadsBytes<Op>) {
      Ops::StoreLanes(out + kLaneBytes * i, op.template Apply<Ops>(k, v, bytes + i));
    } else {
      Ops::StoreLanes(out + kLaneBytes * i, op.template Apply<Ops>(k, v));
    }
  }
  return whole;
}
template <class Op>
inline void MapOp(LaneIsa isa, const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
  if (isa == LaneIsa::kScalar) return MapOpScalar(op, in, out, 0, n);  // the plain loop, as Blend's
  ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA {
    const std::int32_t done = MapOpSteps(ops, op, in, out, n);
    if (done < n) MapOpScalar(op, in, out, done, n);
  });
}

// --- rules without a vector body ------------------------------------------------------------

// out = LaneOf(f(colour)) lane by lane, for rules that recolour through their scalar operator.
template <class F>
inline void MapLanes(const std::uint8_t* in, std::uint8_t* out, std::int32_t n, const F& f) {
  for (std::int32_t i = 0; i < n; ++i)
    StoreLane(out + kLaneBytes * i, LaneOf(f(RgbOfLane(LoadLane(in + kLaneBytes * i)))));
}

}  // namespace lanes
}  // namespace tessera
