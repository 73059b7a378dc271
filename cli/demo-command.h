// `tessera demo [DIR]`: the effect gallery. Every registered effect's showcase drawn on the
// sample sprite, written as an animated GIF and a frame strip, with an index page.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessera::cli {

int RunDemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string DemoHelp();

}  // namespace tessera::cli
