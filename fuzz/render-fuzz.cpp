// Renders and plane renders of any registered effect over random scenes (view sizes,
// formats, paddings, update rectangles, run lists, blend levels, thresholds, copy flags,
// clip arguments), with hit tests, parameter updates and stop, resume and reset between
// the frames.
#include "fuzz/driver.h"

// Render, planes, hit test, params, call, stop/resume/reset, queries, descriptive, scene,
// interfaces, instances; then the percentage of calls run with an allocation refused.
const tessera::fuzz::OpMix tessera::fuzz::kTargetMix = {{30, 15, 12, 10, 4, 8, 6, 2, 5, 0, 0}, 0};
