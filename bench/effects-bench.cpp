// One case per registered effect, variant, family, format and size, each drawn through the
// host stand-in exactly as the engine draws it: "rgb/per_pixel/32/1024".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench-counters.h"
#include "bench/effect-cases.h"
#include "bench/render-frame.h"
#include "host/lingo-parser.h"

namespace tessera::bench {
namespace {

// Registers one timed case for each combination of effect variant, way of drawing, depth and size,
// and renders it repeatedly through the host. RegisterEffectCases packs a combination into a Case,
// and RenderCase later creates the effect, sets its properties and times renders into a frame
// shared with other cases of the same size, depth and family.
constexpr int kDepths[] = {32, 24, 16, 8};

struct Case {
  // Not owned; it must stay alive until the benchmarks have run, since the effect is created only
  // then.
  host::Host* host;
  Guid classId;
  std::string properties;
  int size;
  int depth;
  Drawn drawn;
};

void RenderCase(benchmark::State& state, const Case& c) {
  auto effect = c.host->Create(c.classId);
  const auto properties = host::ParseLingo(c.properties);
  if (effect == nullptr || !properties.ok()) {
    state.SkipWithError("cannot create the effect or read its properties");
    return;
  }
  effect->SetParams(properties.value());
  RenderFrame& frame = SharedFrame(*c.host, c.size, c.depth, c.drawn);
  const std::int64_t changed = frame.ChangedPixels(*effect);
  for (auto _ : state) {
    frame.Render(*effect);
    benchmark::ClobberMemory();
  }
  ReportPixels(state, frame.Pixels());
  ReportChanged(state, changed, frame.Pixels());
}

}  // namespace

void RegisterEffectCases(host::Host& host) {
  for (const host::EffectDescription& effect : host.Effects()) {
    for (const EffectVariant& variant : VariantsOf(effect.symbol)) {
      const std::string name = VariantName(effect.symbol, variant);
      for (Drawn drawn : {Drawn::kPerPixel, Drawn::kWholeSprite, Drawn::kCopy, Drawn::kPlanes}) {
        if (drawn == Drawn::kPlanes && !effect.changesAlpha) continue;
        for (int depth : kDepths)
          for (int size : kSizes) {
            if (size == kScaleOnlySize && (drawn != Drawn::kPerPixel || depth != 32)) continue;
            const std::string id = name + "/" + DrawnName(drawn) + "/" + std::to_string(depth) + "/" +
                                   std::to_string(size);
            auto* registered =
                Register(id, RenderCase, Case{&host, effect.classId, variant.properties, size, depth, drawn});
            // Whole cycles, so that every size times the same frames.
            if (variant.cycleFrames > 0) registered->Iterations(variant.cycleFrames);
          }
      }
    }
  }
}

}  // namespace tessera::bench
