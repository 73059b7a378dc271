// Every case reports its pixels: ns per pixel and Mpixel/s, read off the same timing.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace tessera::bench {

inline void ReportPixels(benchmark::State& state, std::int64_t pixelsPerIteration) {
  const double pixels = static_cast<double>(pixelsPerIteration);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * pixelsPerIteration);
  // kIsRate divides by the elapsed seconds; kInvert turns pixels/s into s/pixel, here in ns.
  state.counters["ns_per_px"] =
      benchmark::Counter(pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["Mpx_per_s"] = benchmark::Counter(pixels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

inline constexpr int kSizes[] = {256, 1024};

}  // namespace tessera::bench
