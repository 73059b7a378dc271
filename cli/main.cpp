// The tessera command's entry: bad input becomes one line on standard error and status 2.
#include <iostream>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "cli/usage-error.h"

int main(int argc, char** argv) {
  using namespace tessera::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const int status = RunTool(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
  } catch (const UsageError& error) {
    std::cout.flush();
    std::cerr << "tessera: " << error.what() << "\n";
    return kExitBadInput;
  } catch (const std::bad_alloc&) {
    std::cerr << "tessera: out of memory\n";
    return kExitBadInput;
  }
}
