// Property lists for any registered effect: keys from every effect's parameter table and
// random ones, values of every type (wrong ones too), nested lists, lists that are not
// property lists; each update followed by frames that draw what it set.
#include "fuzz/driver.h"

// Render, planes, hit test, params, call, stop/resume/reset, queries, descriptive, scene,
// interfaces, instances; then the percentage of calls run with an allocation refused.
const tessera::fuzz::OpMix tessera::fuzz::kTargetMix = {{15, 8, 3, 45, 3, 8, 5, 5, 3, 0, 0}, 0};
