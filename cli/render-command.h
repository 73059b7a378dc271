// `tessera render EFFECT [OPTIONS]`: one instance driven through frames, its frames written
// as PNG files or one GIF, its host calls traced on request.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/render-options.h"
#include "cli/render-setup.h"

namespace tessera::cli {

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string RenderHelp();

}  // namespace tessera::cli
