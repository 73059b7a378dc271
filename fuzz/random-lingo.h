// Random Lingo values as an author, or a confused one, might hand them over: property lists
// whose keys are mostly real property names and whose values are of any type, nested lists,
// lists that are not property lists at all.
#pragma once

#include <string>
#include <vector>

#include "fuzz/fuzz-input.h"
#include "host/lingo-value.h"

namespace tessera::fuzz {

// A value of any kind, lists nested at most `depth` deep.
host::LingoValue RandomValue(Input& in, const std::vector<std::string>& names, int depth);
// Usually a property list keyed by `names`; now and then any other value.
host::LingoValue RandomProperties(Input& in, const std::vector<std::string>& names);

}  // namespace tessera::fuzz
