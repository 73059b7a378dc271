// `tessera render EFFECT [OPTIONS]`: one instance driven through frames, its frames written
// as PNG files or one GIF, its host calls traced on request.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/render-options.h"
#include "host/preview.h"

namespace tessera::cli {

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The preview that the options describe: files read, the sample sprite when none is given.
host::PreviewSetup SetupFrom(const RenderOptions& options);

std::string RenderHelp();

}  // namespace tessera::cli
