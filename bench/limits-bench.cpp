// The limits every figure is read against: a memcpy of the sprite's 32-bit pixels, and a
// plain shift-and-blend loop over the same pixels, once kept scalar and once vectorised.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench-counters.h"

namespace tessera::bench {
namespace {

// Measures reference loops that use neither the host nor an effect: a plain copy and a simple
// blend compiled in two ways. Each case fills its buffers from fixed seeds before timing starts,
// so runs see the same data, and reports through the same pixel counters as the other cases.
std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(random());
  return out;
}

void Memcpy(benchmark::State& state, int size) {
  const std::size_t bytes = static_cast<std::size_t>(size) * size * 4;
  const std::vector<std::uint8_t> from = RandomBytes(bytes, 1);
  std::vector<std::uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(size) * size);
}

// d + (((min(c + s, 255) - d) * a) >> 8) per channel of 32-bit pixels, a from a plane.
inline void ShiftBlendPixel(const std::uint8_t* c, const std::uint8_t* a, std::uint8_t* d, std::size_t i, int shift) {
  const int w = a[i];
  for (int k = 0; k < 3; ++k) {
    int v = c[4 * i + k] + shift;
    v = v > 255 ? 255 : v;
    d[4 * i + k] = static_cast<std::uint8_t>(d[4 * i + k] + (((v - d[4 * i + k]) * w) >> 8));
  }
}
// The scalar loop: GCC keeps it scalar by the attribute of the function it is inlined into;
// clang has no such attribute and takes a loop pragma instead.
template <bool kScalar>
inline void ShiftBlendBody(const std::uint8_t* c, const std::uint8_t* a, std::uint8_t* d, std::size_t n, int shift) {
  if constexpr (kScalar) {
#if defined(__clang__)
#pragma clang loop vectorize(disable) interleave(disable)
#endif
    for (std::size_t i = 0; i < n; ++i) ShiftBlendPixel(c, a, d, i, shift);
  } else {
    for (std::size_t i = 0; i < n; ++i) ShiftBlendPixel(c, a, d, i, shift);
  }
}
#if defined(__clang__)
#define TESSERA_NO_TREE_VECTORIZE
#else
#define TESSERA_NO_TREE_VECTORIZE __attribute__((optimize("no-tree-vectorize")))
#endif
TESSERA_NO_TREE_VECTORIZE void ShiftBlendScalar(const std::uint8_t* c, const std::uint8_t* a, std::uint8_t* d,
                                                std::size_t n, int shift) {
  ShiftBlendBody<true>(c, a, d, n, shift);
}
void ShiftBlendVectorised(const std::uint8_t* c, const std::uint8_t* a, std::uint8_t* d, std::size_t n, int shift) {
  ShiftBlendBody<false>(c, a, d, n, shift);
}

template <void (*Loop)(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t, int)>
void ShiftBlend(benchmark::State& state, int size) {
  const std::size_t n = static_cast<std::size_t>(size) * size;
  const std::vector<std::uint8_t> colour = RandomBytes(4 * n, 2), alpha = RandomBytes(n, 3);
  std::vector<std::uint8_t> stage = RandomBytes(4 * n, 4);
  for (auto _ : state) {
    // The stage is not reset between iterations, so each pass blends onto the result of the last.
    Loop(colour.data(), alpha.data(), stage.data(), n, 40);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, static_cast<std::int64_t>(n));
}

}  // namespace

void RegisterLimitCases() {
  for (int size : kSizes) {
    const std::string s = std::to_string(size);
    // WriteTable looks this exact name up for its memcpy ratio; under another name that column
    // would hold only dashes.
    benchmark::RegisterBenchmark(("limit/memcpy/32/" + s).c_str(), Memcpy, size);
    benchmark::RegisterBenchmark(("limit/shift_blend_scalar/32/" + s).c_str(), ShiftBlend<ShiftBlendScalar>, size);
    benchmark::RegisterBenchmark(("limit/shift_blend_vectorised/32/" + s).c_str(), ShiftBlend<ShiftBlendVectorised>,
                                 size);
  }
}

}  // namespace tessera::bench
