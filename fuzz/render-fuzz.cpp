// Renders and plane renders of any registered effect over random scenes (view sizes,
// formats, paddings, update rectangles, run lists, blend levels, thresholds, copy flags,
// clip arguments), with hit tests, parameter updates and stop, resume and reset between
// the frames.
#include "fuzz/driver.h"

const tessera::fuzz::OpMix tessera::fuzz::kTargetMix = tessera::fuzz::kRenderMix;
