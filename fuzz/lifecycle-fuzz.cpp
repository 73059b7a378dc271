// Instances of any registered effect made and destroyed in any order, extra interface
// objects queried, referenced and released, and every kind of call run now and then with
// one of its next allocations refused: the answers, the interface count and the references
// on each instance stay right, and nothing leaks.
#include "fuzz/driver.h"

const tessera::fuzz::OpMix tessera::fuzz::kTargetMix = tessera::fuzz::kLifecycleMix;
