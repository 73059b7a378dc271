// The vector vocabulary: the same small ops under the same names in three sets, scalar
// (vector-ops-scalar.h), SSE2 (vector-ops-sse2.h) and AVX2 (vector-ops-avx2.h). A body is
// written once as a template over the set, its steps forced inline (TESSERA_LANE_INLINE),
// and ForLaneIsa instantiates it for the set the instruction set names, inside a function
// compiled for that set. Every set gives the plain loops' bytes: the set changes speed,
// never a byte (tests/differential/vector-sets-test.cpp).
//
// Ops read a register as 16-bit words unless their name says otherwise (8 for bytes, 32 for
// lanes); Shl, ShrU and ShrS shift each word by a constant. kLanes is the lanes (pixels of 4
// bytes) to a register, kWords the words.
#pragma once

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/vector-ops-avx2.h"
#include "compositing/lanes/vector-ops-scalar.h"
#include "compositing/lanes/vector-ops-sse2.h"

// The steps of a body: inlined into the function ForLaneIsa compiles for the set, which is
// what lets a body without the set's target attribute call the set's ops.
#define TESSERA_LANE_INLINE __attribute__((always_inline)) inline
#define TESSERA_LANE_LAMBDA __attribute__((always_inline))

namespace tessera::lanes {

// The set every build has: SSE2 wherever the compiler targets it, the scalar set elsewhere.
// Bodies that run without a choice of set (the converters, the weights) take their vector
// steps only where that is SSE2: elsewhere the plain loops, which compilers vectorise better
// than the scalar set (measured: RGB's kernel 7 times faster), are the faster tier.
#if defined(__SSE2__)
using BaselineOps = Sse2Ops;
constexpr bool kBaselineSteps = true;
#else
using BaselineOps = ScalarOps;
constexpr bool kBaselineSteps = false;
#endif

// Each set's body (with its tail) is one function out of line, whatever calls it: the
// choice of set inlines into its caller, as one call, and the bodies do not grow every
// span walker that calls them. The plain loops of the scalar tier are out of line alike.
#define TESSERA_LANE_ENTRY __attribute__((noinline))

#if defined(__SSE2__)
template <class Body>
TESSERA_LANE_ENTRY auto WithSse2(Body& body) {
  return body(Sse2Ops{});
}
#endif
#if TESSERA_LANES_AVX2
template <class Body>
TESSERA_LANE_ENTRY TESSERA_AVX2_FUNCTION auto WithAvx2(Body& body) {
  return body(Avx2Ops{});
}
#endif

// body(ops) with the set of the instruction set, an empty object whose type names it:
// a generic lambda marked TESSERA_LANE_LAMBDA, so that the body compiles for the set.
// The bodies take the object first, for its type: Steps(ops, ...).
template <class Body>
TESSERA_LANE_INLINE auto ForLaneIsa([[maybe_unused]] LaneIsa isa, Body&& body) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return WithAvx2(body);
#endif
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return WithSse2(body);
#endif
  return body(ScalarOps{});
}

}  // namespace tessera::lanes
