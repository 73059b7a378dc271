// Property lists for any registered effect: keys from every effect's parameter table and
// random ones, values of every type (wrong ones too), nested lists, lists that are not
// property lists; each update followed by frames that draw what it set.
#include "fuzz/driver.h"

const tessera::fuzz::OpMix tessera::fuzz::kTargetMix = tessera::fuzz::kParamsMix;
