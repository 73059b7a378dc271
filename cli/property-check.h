// A property list held to the effect's property descriptions before the host hands it over.
// Each finding is one line that names the slip and, where one is near, the intended name:
//   #degress is not a property of swirl; did you mean #degrees?
// The list itself goes to the effect unchanged: the effect treats every such entry as absent,
// and a warning must never change what is drawn.
#pragma once

#include <string>
#include <vector>

#include "cli/property-descriptions.h"
#include "host/frame-driver.h"
#include "host/lingo-parser.h"
#include "host/lingo-value.h"

namespace tessera::cli {

// Findings, in the order of the list's entries: a key that names no property, a value of a
// type the property does not read, a symbol the property does not take, a key given twice.
std::vector<std::string> CheckProperties(const PropertySheet& sheet, const host::LingoValue& props);

// A --call whose name is a slip for one of the effect's functions (the effect answers the
// call with an error code; the finding names the function meant).
std::vector<std::string> CheckCall(const PropertySheet& sheet, const host::LingoCall& call);

// The findings about one timed action: its property list or its call; none for a command.
std::vector<std::string> CheckAction(const PropertySheet& sheet, const host::FrameAction& action);

}  // namespace tessera::cli
