#include "tests/cli/tool-runner.h"

#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/module-loader.h"

extern char** environ;

namespace tessera::testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<std::string> ToolRun::OutLines() const { return Lines(out); }
std::vector<std::string> ToolRun::ErrLines() const { return Lines(err); }

std::string ToolPath() { return host::ProgramFolder() + "tessera"; }

namespace {

// A pseudo-terminal for the tool's standard output. The test holds the device open too, so
// that reading never finds it closed before the tool has opened it; Drain reads while the
// tool runs and, once it has exited, lets go of the device and takes what is left.
class Terminal {
 public:
  Terminal() {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || grantpt(controller_) != 0 || unlockpt(controller_) != 0)
      throw std::runtime_error("no pseudo-terminal");
    device_ = ptsname(controller_);
    held_ = open(device_.c_str(), O_RDWR | O_NOCTTY);
    if (held_ < 0) throw std::runtime_error("cannot open " + device_);
  }
  ~Terminal() {
    if (held_ >= 0) close(held_);
    close(controller_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  const std::string& Device() const { return device_; }

  // Everything the tool wrote, line ends as it wrote them; the tool's exit status in `wait`.
  std::string Drain(pid_t pid, int* wait) {
    std::string text;
    bool exited = false;
    for (;;) {
      pollfd ready{controller_, POLLIN, 0};
      const int polled = poll(&ready, 1, kPollMilliseconds);
      if (polled > 0 && (ready.revents & POLLIN) != 0) {
        char buffer[4096];
        const ssize_t n = read(controller_, buffer, sizeof buffer);
        if (n > 0) {
          text.append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        if (exited) break;
      } else if (exited) {
        break;
      }
      if (!exited && waitpid(pid, wait, WNOHANG) == pid) {
        exited = true;
        close(held_);
        held_ = -1;
      }
    }
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  }

 private:
  static constexpr int kPollMilliseconds = 20;
  int controller_ = -1;
  int held_ = -1;
  std::string device_;
};

ToolRun Run(const std::vector<std::string>& args, const std::filesystem::path& workFolder, Terminal* terminal) {
  // The captured streams live outside the work folder, so that a test sees only what the
  // tool wrote there.
  ScratchFolder capture;
  const std::string outPath = capture.File("stdout"), errPath = capture.File("stderr");

  std::vector<std::string> words = {ToolPath()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (terminal != nullptr)
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, terminal->Device().c_str(), O_WRONLY | O_NOCTTY, 0);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);

  ToolRun run;
  int wait = 0;
  // Read the terminal while the tool writes, so that a full terminal never stalls it.
  if (terminal != nullptr)
    run.out = terminal->Drain(pid, &wait);
  else
    waitpid(pid, &wait, 0);
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  if (terminal == nullptr) run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

}  // namespace

ToolRun RunTessera(const std::vector<std::string>& args, const std::filesystem::path& workFolder) {
  return Run(args, workFolder, nullptr);
}

ToolRun RunTesseraOnTerminal(const std::vector<std::string>& args, const std::filesystem::path& workFolder) {
  Terminal terminal;
  return Run(args, workFolder, &terminal);
}

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("tessera-cli-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tessera::testing
