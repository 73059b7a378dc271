// Custom-function calls on any registered effect: the geometric effects' function names in
// any case, property names and random names, random argument counts, first-argument indices
// and argument values of every type; frames and hit tests between the calls.
#include "fuzz/driver.h"

const tessera::fuzz::OpMix tessera::fuzz::kTargetMix = tessera::fuzz::kFunctionsMix;
