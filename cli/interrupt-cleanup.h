// Temporary files that a signal must not leave behind. While a run stages its output, an
// interrupt (SIGINT, SIGTERM, SIGHUP) removes every registered temporary file and then ends
// the tool by the same signal; SIGXFSZ is ignored so that a file-size limit becomes a write
// error (EFBIG), which the run handles like any other. Signals are held while the list
// changes and while staged files are renamed into place, so a rename is never cut short.
#pragma once

#include <string>

#if !defined(_WIN32)
#include <csignal>
#endif

namespace tessera::cli {

// Installs the handlers once; later calls do nothing.
void InstallInterruptCleanup();

void AddTemporary(const std::string& path);
void ForgetTemporary(const std::string& path);
// A folder made for the run, removed (when empty) after the files.
void AddTemporaryFolder(const std::string& path);
void ForgetTemporaryFolder(const std::string& path);

// Holds the interrupting signals for its lifetime (nothing on Win32, which has no mask);
// a signal that arrives meanwhile is handled when it ends.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  bool held_ = false;
#if !defined(_WIN32)
  sigset_t before_{};
#endif
};

}  // namespace tessera::cli
