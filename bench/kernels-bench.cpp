// The shared recolour path on its own: the walkers and format policies with RGB's and HSB's
// rules, called directly on the parts (no render skeleton, no interface call), so that the
// cost of the kernel can be told from the cost of the frame around it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench-counters.h"
#include "bench/render-frame.h"
#include "compositing/kernel-dispatch.h"
#include "effects/colour/hsb-rule.h"
#include "effects/colour/rgb-shift-rule.h"

namespace tessera::bench {
namespace {

template <template <int> class Rule, class Frame>
void KernelCase(benchmark::State& state, host::Host* host, Frame frameValues, int size, int depth, Drawn drawn,
                LaneIsa ceiling) {
  LaneIsaCeiling() = ceiling;
  RenderFrame& frame = SharedFrame(*host, size, depth, drawn);
  const Family family = drawn == Drawn::kCopy ? Family::kCopy
                        : drawn == Drawn::kWholeSprite ? Family::kWholeSprite
                                                       : Family::kPerPixel;
  const KernelArgs args{&frame.stage.View(), &frame.colour.View(), &frame.alpha.View(), frame.runs.data(),
                        frame.palette.Get(), frame.blendLevel, 255, 0};
  const auto choice = RecolourKernels<Rule, Frame>::Select(family, frame.colour.View(), frame.stage.View(),
                                                           frame.palette.Get());
  if (choice.kernel == nullptr) {
    state.SkipWithError("no kernel for this format");
    return;
  }
  for (auto _ : state) {
    choice.kernel(args, frameValues);
    benchmark::ClobberMemory();
  }
  LaneIsaCeiling() = LaneIsa::kAvx2;
  ReportPixels(state, frame.Pixels());
}

}  // namespace

void RegisterKernelCases(host::Host& host) {
  const RgbShifts shifts{40, -30, 300};
  const HsbFrame hsb = HsbFrameOf(120, -20, 10, false, false, false);
  for (Drawn drawn : {Drawn::kPerPixel, Drawn::kWholeSprite, Drawn::kCopy})
    for (int depth : {32, 24, 16, 8}) {
      const std::string tail = std::string("/") + DrawnName(drawn) + "/" + std::to_string(depth) + "/1024";
      benchmark::RegisterBenchmark(("kernel.rgb_shift" + tail).c_str(), KernelCase<RgbShiftRule, RgbShifts>, &host,
                                   shifts, 1024, depth, drawn, LaneIsa::kAvx2);
      benchmark::RegisterBenchmark(("kernel.hsb" + tail).c_str(), KernelCase<HsbRule, HsbFrame>, &host, hsb, 1024,
                                   depth, drawn, LaneIsa::kAvx2);
    }
  // The span kernels held to SSE2 (the Win32 baseline) and to their scalar bodies.
  for (int depth : {32, 16, 8})
    for (LaneIsa isa : {LaneIsa::kSse2, LaneIsa::kScalar}) {
      const std::string tail =
          std::string(isa == LaneIsa::kSse2 ? ".sse2" : ".scalar") + "/per_pixel/" + std::to_string(depth) + "/1024";
      benchmark::RegisterBenchmark(("kernel.rgb_shift" + tail).c_str(), KernelCase<RgbShiftRule, RgbShifts>, &host,
                                   shifts, 1024, depth, Drawn::kPerPixel, isa);
      benchmark::RegisterBenchmark(("kernel.hsb" + tail).c_str(), KernelCase<HsbRule, HsbFrame>, &host, hsb, 1024,
                                   depth, Drawn::kPerPixel, isa);
    }
}

}  // namespace tessera::bench
