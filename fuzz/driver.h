// The one driver behind every fuzz target: an input chooses an effect (any registered one),
// a scene and a sequence of host calls on the effect's instances; a target only weights the
// calls. After every call the driver checks what holds whatever the input (answer codes,
// flags, host values given back, memory outside the views untouched), and after the input
// that nothing leaked and every interface was released.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz-input.h"

namespace tessera::fuzz {

enum Op : int {
  kOpRender,
  kOpRenderPlanes,
  kOpHitTest,
  kOpSetParams,
  kOpCall,
  kOpStopResumeReset,
  kOpFrameQueries,
  kOpDescriptive,
  kOpNewScene,
  kOpInterfaces,     // QueryInterface, AddRef and Release on extra interface objects
  kOpInstances,      // create or destroy an instance, of any effect
  kOpCount,
};

struct OpMix {
  int weights[kOpCount];
  int failurePercent;  // how often a call runs with one of its next allocations refused
};

int RunInput(const std::uint8_t* data, std::size_t size, const OpMix& mix);
// The same on an input that may be writing a seed.
void RunInput(Input& in, const OpMix& mix);

// The weights of the four targets (op-mixes.cpp).
extern const OpMix kRenderMix, kParamsMix, kFunctionsMix, kLifecycleMix;
// Each target's weights, chosen by the target; the entry points run every input with them.
extern const OpMix kTargetMix;

}  // namespace tessera::fuzz
