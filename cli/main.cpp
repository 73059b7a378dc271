// The tessera command's entry: every failure becomes one line on standard error and its exit
// status; standard output is checked once it is flushed, so a full disk is not a success.
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "cli/usage-error.h"

namespace {

using namespace tessera::cli;

int Fail(const std::string& message, int status) {
  std::cout.flush();
  std::cerr << "tessera: " << message << "\n";
  return status;
}

// The run's status, unless standard output could not take what was written to it.
int Finish(int status) {
  errno = 0;
  std::cout.flush();
  if (std::cout) return status;
  const int why = errno;  // kept before the message below can change it
  std::cerr << "tessera: cannot write standard output" << (why != 0 ? std::string(": ") + std::strerror(why) : "")
            << "\n";
  return status != kExitSuccess ? status : kExitBadInput;
}

}  // namespace

int main(int argc, char** argv) {
  int status = kExitBadInput;
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    status = RunTool(args, std::cout, std::cerr);
  } catch (const UsageError& error) {
    status = Fail(error.what(), kExitBadInput);
  } catch (const std::bad_alloc&) {
    status = Fail("out of memory", kExitOutOfMemory);
  } catch (const std::exception& error) {
    // A failure of the library below (a file system or stream error) is still the input's.
    status = Fail(error.what(), kExitBadInput);
  } catch (...) {
    status = Fail("unexpected failure", kExitBadInput);
  }
  return Finish(status);
}
