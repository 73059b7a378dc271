#include "cli/interrupt-cleanup.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "cli/file-system.h"

#if !defined(_WIN32)
#include <pthread.h>
#endif

namespace tessera::cli {
namespace {

std::vector<std::string>& Temporaries() {
  static std::vector<std::string> paths;
  return paths;
}

std::vector<std::string>& TemporaryFolders() {
  static std::vector<std::string> paths;
  return paths;
}

void Add(std::vector<std::string>& paths, const std::string& path) {
  SignalsHeld hold;
  paths.push_back(path);
}

void Forget(std::vector<std::string>& paths, const std::string& path) {
  SignalsHeld hold;
  const auto found = std::find(paths.rbegin(), paths.rend(), path);
  if (found != paths.rend()) paths.erase(std::next(found).base());
}

#if defined(_WIN32)
constexpr int kInterrupts[] = {SIGINT, SIGTERM};
constexpr int kExitInterrupted = 130;  // as a POSIX shell reports SIGINT
#else
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};
#endif

// Only async-signal-safe calls: unlink, then the default action of the signal.
extern "C" void RemoveTemporaries(int signal) {
  for (const std::string& path : Temporaries()) files::Remove(path);
  for (const std::string& path : TemporaryFolders()) files::RemoveFolder(path);
#if defined(_WIN32)
  (void)signal;
  std::_Exit(kExitInterrupted);
#else
  std::signal(signal, SIG_DFL);
  std::raise(signal);
#endif
}

#if !defined(_WIN32)
sigset_t InterruptSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kInterrupts) sigaddset(&set, s);
  return set;
}
#endif

}  // namespace

void InstallInterruptCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Temporaries().reserve(1);
  TemporaryFolders().reserve(1);
#if defined(_WIN32)
  for (int s : kInterrupts) std::signal(s, &RemoveTemporaries);
#else
  struct sigaction action {};
  action.sa_handler = &RemoveTemporaries;
  action.sa_mask = InterruptSet();
  for (int s : kInterrupts) sigaction(s, &action, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void AddTemporary(const std::string& path) { Add(Temporaries(), path); }
void ForgetTemporary(const std::string& path) { Forget(Temporaries(), path); }
void AddTemporaryFolder(const std::string& path) { Add(TemporaryFolders(), path); }
void ForgetTemporaryFolder(const std::string& path) { Forget(TemporaryFolders(), path); }

SignalsHeld::SignalsHeld() {
#if !defined(_WIN32)
  const sigset_t set = InterruptSet();
  held_ = pthread_sigmask(SIG_BLOCK, &set, &before_) == 0;
#endif
}

SignalsHeld::~SignalsHeld() {
#if !defined(_WIN32)
  if (held_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);  // holds nested inside stay held
#endif
}

}  // namespace tessera::cli
