// The instruction sets of the vector bodies: the scalar reference, SSE2 (the baseline of
// both x86 builds) and AVX2 (when the processor has it, asked at run time on the native
// x86-64 build and the 32-bit Windows one alike). Every body computes exactly the scalar
// arithmetic beside it: the set changes speed, never a byte.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(_WIN32)))
#include <immintrin.h>
#define TESSERA_LANES_AVX2 1
#define TESSERA_AVX2_FUNCTION __attribute__((target("avx2")))
#else
#define TESSERA_LANES_AVX2 0
#endif

namespace tessera {

enum class LaneIsa { kScalar, kSse2, kAvx2 };

// Tests lower it to run every body on one machine; kernels never raise it past the processor.
inline LaneIsa& LaneIsaCeiling() {
  static LaneIsa ceiling = LaneIsa::kAvx2;
  return ceiling;
}
inline LaneIsa BestLaneIsa() {
  LaneIsa best = LaneIsa::kScalar;
#if defined(__SSE2__)
  best = LaneIsa::kSse2;
#endif
#if TESSERA_LANES_AVX2
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  if (avx2) best = LaneIsa::kAvx2;
#endif
  return best < LaneIsaCeiling() ? best : LaneIsaCeiling();
}

}  // namespace tessera
