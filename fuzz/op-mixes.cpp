#include "fuzz/driver.h"

namespace tessera::fuzz {

// Render, planes, hit test, params, call, stop/resume/reset, queries, descriptive, scene,
// interfaces, instances; then the percentage of calls run with an allocation refused.
const OpMix kRenderMix = {{30, 15, 12, 10, 4, 8, 6, 2, 5, 0, 0}, 0};
const OpMix kParamsMix = {{15, 8, 3, 45, 3, 8, 5, 5, 3, 0, 0}, 0};
const OpMix kFunctionsMix = {{15, 6, 6, 8, 45, 6, 4, 2, 3, 0, 0}, 0};
const OpMix kLifecycleMix = {{12, 6, 3, 12, 5, 6, 3, 12, 2, 15, 12}, 25};

}  // namespace tessera::fuzz
