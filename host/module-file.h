// A module file checked before the platform's loader maps it: a file cut short (a copy that
// did not finish) is mapped past its end by the loader, and touching those pages ends the
// process (SIGBUS) instead of answering an error. The check reads the file's headers and
// makes sure every part the loader maps from the file lies inside it; anything else about
// the file (a wrong format, missing symbols) the loader itself reports.
#pragma once

#include <string>

namespace tessera::host {

// Empty when the file's mapped parts lie inside it (or the platform's format is not one
// this check reads); otherwise why the module cannot be loaded.
std::string CheckModuleFile(const std::string& path);

}  // namespace tessera::host
