// The instruction sets this processor and its operating system offer, asked by cpuid apart
// from the lanes' own check, so that a test can tell a set the build skips from one the
// processor lacks.
#pragma once

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#endif

namespace tessera::testing {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// AVX2 runs only where the processor has it and the system saves the wide registers
// across a thread switch (XCR0's SSE and AVX state bits, read by xgetbv once OSXSAVE is set).
inline bool ProcessorRunsAvx2() {
  constexpr unsigned kLeafFeatures = 1, kLeafExtended = 7;
  constexpr unsigned kSseAndAvxState = 0x6;
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(kLeafFeatures, &a, &b, &c, &d) == 0) return false;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  unsigned xcr0 = 0, xcr0High = 0;
  __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  if ((xcr0 & kSseAndAvxState) != kSseAndAvxState) return false;
  if (__get_cpuid_max(0, nullptr) < kLeafExtended) return false;
  __cpuid_count(kLeafExtended, 0, a, b, c, d);
  return (b & bit_AVX2) != 0;
}
#else
inline bool ProcessorRunsAvx2() { return false; }
#endif

}  // namespace tessera::testing
