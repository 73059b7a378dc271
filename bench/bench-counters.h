// Every case reports its pixels: ns per pixel and Mpixel/s, read off the same timing.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessera::bench {

inline void ReportPixels(benchmark::State& state, std::int64_t pixelsPerIteration) {
  const double pixels = static_cast<double>(pixelsPerIteration);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * pixelsPerIteration);
  // kIsRate divides by the elapsed seconds; kInvert turns pixels/s into s/pixel, here in ns.
  state.counters["ns_per_px"] =
      benchmark::Counter(pixels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["Mpx_per_s"] = benchmark::Counter(pixels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// Square sprite sides. The largest is measured for the limits, the peers and the 32-bit
// per-pixel family only: enough to show whether the cost per pixel stays flat once a sprite
// outgrows the caches, without filling every format at 64 MB a frame.
// The machine is shared: a repetition that another program disturbed is slower, never faster,
// so the fastest repetition is the figure closest to the code's own cost.
inline constexpr char kFastest[] = "fastest";

// Registers a case with the fastest of its repetitions beside Google Benchmark's statistics.
template <class... Args>
benchmark::internal::Benchmark* Register(const std::string& name, Args&&... args) {
  return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->ComputeStatistics(kFastest, [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// The share of the sprite's pixels a frame changes: 0 for a format pairing that draws
// nothing, which the tables then leave out of the speeds.
inline constexpr char kChangedCounter[] = "changed_share";
inline void ReportChanged(benchmark::State& state, std::int64_t changed, std::int64_t pixels) {
  state.counters[kChangedCounter] = static_cast<double>(changed) / static_cast<double>(pixels);
}

inline constexpr int kSizes[] = {256, 1024, 4096};
inline constexpr int kScaleOnlySize = 4096;

}  // namespace tessera::bench
