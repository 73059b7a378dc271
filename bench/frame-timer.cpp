// A plain frame timer for builds without Google Benchmark (the Win32 one, run under wine):
// every registered effect and variant, per-pixel family, at 1024 square, at depths 32, 16
// and 8; the fastest of five timed runs of several frames each (the machine may be shared:
// a disturbed run is slower, never faster). Prints one line per case,
// "case<TAB>ns per pixel", so that scripts/bench.sh can set the native and Win32 figures
// of the same program side by side.
//
//   tessera-frame-timer [substring of the case names]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/effect-cases.h"
#include "bench/render-frame.h"
#include "host/lingo-parser.h"

int main(int argc, char** argv) {
  using namespace tessera;
  const std::string filter = argc > 1 ? argv[1] : "";
  host::Host host;
  if (!host.Loaded()) {
    std::fprintf(stderr, "tessera-frame-timer: %s\n", host.LoadError().c_str());
    return 1;
  }
  constexpr int kSize = 1024, kRuns = 5, kFrames = 8;
  for (const host::EffectDescription& effect : host.Effects())
    for (const bench::EffectVariant& variant : bench::VariantsOf(effect.symbol))
      for (int depth : {32, 16, 8}) {
        const std::string name =
            bench::VariantName(effect.symbol, variant) + "/per_pixel/" + std::to_string(depth) + "/1024";
        if (name.find(filter) == std::string::npos) continue;
        auto instance = host.Create(effect.classId);
        const auto properties = host::ParseLingo(variant.properties);
        if (instance == nullptr || !properties.ok()) continue;
        instance->SetParams(properties.value());
        bench::RenderFrame frame(host, kSize, depth, bench::Drawn::kPerPixel);
        frame.Render(*instance);
        // An animation whose cost moves with the frame is timed a whole cycle at a time.
        const int frames = variant.cycleFrames > 0 ? variant.cycleFrames : kFrames;
        std::vector<double> perPixel;
        for (int run = 0; run < kRuns; ++run) {
          const auto start = std::chrono::steady_clock::now();
          for (int i = 0; i < frames; ++i) frame.Render(*instance);
          const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
          perPixel.push_back(elapsed.count() / (static_cast<double>(frames) * frame.Pixels()));
        }
        std::printf("%s\t%.3f\n", name.c_str(), *std::min_element(perPixel.begin(), perPixel.end()));
        std::fflush(stdout);
      }
  return 0;
}
