// Instances of any registered effect made and destroyed in any order, extra interface
// objects queried, referenced and released, and every kind of call run now and then with
// one of its next allocations refused: the answers, the interface count and the references
// on each instance stay right, and nothing leaks.
#include "fuzz/driver.h"

// Render, planes, hit test, params, call, stop/resume/reset, queries, descriptive, scene,
// interfaces, instances; then the percentage of calls run with an allocation refused.
const tessera::fuzz::OpMix tessera::fuzz::kTargetMix = {{12, 6, 3, 12, 5, 6, 3, 12, 2, 15, 12}, 25};
