// Custom-function calls on any registered effect: the geometric effects' function names in
// any case, property names and random names, random argument counts, first-argument indices
// and argument values of every type; frames and hit tests between the calls.
#include "fuzz/driver.h"

// Render, planes, hit test, params, call, stop/resume/reset, queries, descriptive, scene,
// interfaces, instances; then the percentage of calls run with an allocation refused.
const tessera::fuzz::OpMix tessera::fuzz::kTargetMix = {{15, 6, 6, 8, 45, 6, 4, 2, 3, 0, 0}, 0};
