// The tessera command: its subcommands, dispatched by name, and its usage text.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessera::cli {

// args: the words after the program's name. Answers the exit status; throws UsageError for
// bad input.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string ToolHelp();

}  // namespace tessera::cli
