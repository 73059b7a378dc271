// Bad input to the tool: an unknown name, an unreadable file, a malformed value. main prints
// the message as one line on standard error and exits with kExitBadInput.
#pragma once

#include <stdexcept>
#include <string>

namespace tessera::cli {

constexpr int kExitSuccess = 0;
constexpr int kExitEffectError = 1;  // an effect answered an error code; the output is written
constexpr int kExitBadInput = 2;     // bad input, or output that could not be written
constexpr int kExitOutOfMemory = 3;  // the tool itself ran out of memory

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tessera::cli
