// Recolouring ops over lanes, and the plain map of a span through an op or a scalar rule.
#pragma once

#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"

namespace tessera {
namespace lanes {

// --- ops: a recolouring of lanes that the one-pass bodies run in registers -------------------
//
// An op offers ApplyScalar(lane), and for the vector bodies ApplySse2 and ApplyAvx2 on the
// constants its PrepareSse2 and PrepareAvx2 make, each exactly ApplyScalar lane by lane.

// c' = c, as an op: RecolourBlend with it blends lanes that are already recoloured.
struct IdentityOp {
  Lane ApplyScalar(Lane l) const { return l; }
#if defined(__SSE2__)
  struct Sse2 {};
  Sse2 PrepareSse2() const { return {}; }
  __m128i ApplySse2(const Sse2&, __m128i v) const { return v; }
#endif
#if TESSERA_LANES_AVX2
  struct Avx2 {};
  TESSERA_AVX2_FUNCTION Avx2 PrepareAvx2() const { return {}; }
  TESSERA_AVX2_FUNCTION __m256i ApplyAvx2(const Avx2&, __m256i v) const { return v; }
#endif
};

// out = op(in) lane by lane (see RecolourBlend for what an op offers); in and out may be the
// same lanes.
template <class Op>
inline void MapOpScalar(const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) StoreLane(out + kLaneBytes * i, op.ApplyScalar(LoadLane(in + kLaneBytes * i)));
}
#if defined(__SSE2__)
template <class Op>
inline void MapOpSse2(const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
  const auto k = op.PrepareSse2();
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kLaneBytes * i),
                     op.ApplySse2(k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kLaneBytes * i))));
  MapOpScalar(op, in, out, i, n);
}
#endif
#if TESSERA_LANES_AVX2
template <class Op>
TESSERA_AVX2_FUNCTION inline void MapOpAvx2(const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
  const auto k = op.PrepareAvx2();
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kLaneBytes * i),
                        op.ApplyAvx2(k, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + kLaneBytes * i))));
  MapOpScalar(op, in, out, i, n);
}
#endif
template <class Op>
inline void MapOp([[maybe_unused]] LaneIsa isa, const Op& op, const std::uint8_t* in, std::uint8_t* out, std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return MapOpAvx2(op, in, out, n);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return MapOpSse2(op, in, out, n);
#endif
  MapOpScalar(op, in, out, 0, n);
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
