#include "tests/cli/tool-runner.h"

#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/module-loader.h"

// POSIX leaves it to the program to declare this; the child gets the test's environment unchanged.
extern char** environ;

namespace tessera::testing {
namespace {

// A final newline adds no empty line, and a last line without one still counts: "a\nb\n" and
// "a\nb" both give two.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The program's path: as given when it names a folder, else found on PATH (before fork, as
// the child may only make async-signal-safe calls).
std::string ProgramPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
  return name;
}

std::vector<std::string> Words(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {}) {
  std::vector<std::string> words = prefix;
  const std::vector<std::string> tool = ToolCommand();
  words.insert(words.end(), tool.begin(), tool.end());
  words.insert(words.end(), args.begin(), args.end());
  words[0] = ProgramPath(words[0]);
  return words;
}

// The test's environment with `extra` (NAME=value) added.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), extra.begin(), extra.end());
  return environment;
}

// In the child after fork: only async-signal-safe calls before exec.
[[noreturn]] void Exec(std::vector<std::string>& words, std::vector<std::string>& environment,
                       const std::filesystem::path& workFolder, int out, int err, long fileSizeLimit) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
      chdir(workFolder.c_str()) != 0)
    _exit(127);
  if (fileSizeLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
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

constexpr const char* kToolUnderTest = "TESSERA_TOOL_UNDER_TEST";

bool TestingAnotherBuild() {
  const char* other = std::getenv(kToolUnderTest);
  return other != nullptr && *other != '\0';
}

std::vector<std::string> ToolCommand() {
  if (!TestingAnotherBuild()) return {ToolPath()};
  std::vector<std::string> words(1);
  for (const char* c = std::getenv(kToolUnderTest); *c != '\0'; ++c) {
    if (*c == ';')
      words.emplace_back();
    else
      words.back() += *c;
  }
  return words;
}

ToolRun RunTessera(const std::vector<std::string>& args, const std::filesystem::path& workFolder) {
  return RunTessera(args, workFolder, RunSetup{});
}

ToolRun RunTessera(const std::vector<std::string>& args, const std::filesystem::path& workFolder,
                   const RunSetup& setup) {
  ScratchFolder capture;
  const std::string outPath = capture.File("stdout"), errPath = capture.File("stderr");
  std::vector<std::string> words = Words(args, setup.prefix);
  std::vector<std::string> environment = Environment(setup.environment);
  const std::string stdoutPath = setup.stdoutPath.empty() ? outPath : setup.stdoutPath;
  int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int terminal = -1, terminalSide = -1;
  const bool onTerminal = setup.terminal || setup.terminalOutput;
  if (onTerminal) {
    if (openpty(&terminal, &terminalSide, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("no pseudo-terminal");
    if (setup.terminal) {
      close(err);
      err = terminalSide;
    }
    if (setup.terminalOutput) {
      close(out);
      out = terminalSide;
    }
  }
  const pid_t pid = fork();
  if (pid == 0) Exec(words, environment, workFolder, out, err, setup.fileSizeLimit);
  close(out);
  if (err != out) close(err);
  std::string terminalText;
  if (onTerminal) {
    char buffer[4096];
    for (;;) {  // until the child's side closes (EIO on Linux)
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n > 0) terminalText.append(buffer, static_cast<std::size_t>(n));
      else if (n < 0 && errno == EINTR) continue;
      else break;
    }
    close(terminal);
  }
  int wait = 0;
  waitpid(pid, &wait, 0);
  ToolRun run;
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  // A terminal ends its lines in "\r\n"; the tool wrote "\n".
  if (setup.terminalOutput) terminalText.erase(std::remove(terminalText.begin(), terminalText.end(), '\r'), terminalText.end());
  run.out = setup.terminalOutput ? terminalText : Slurp(outPath);
  run.err = setup.terminal && !setup.terminalOutput ? terminalText : Slurp(errPath);
  return run;
}

RunningTool::RunningTool(const std::vector<std::string>& args, const std::filesystem::path& workFolder) {
  std::vector<std::string> words = Words(args);
  std::vector<std::string> environment = Environment({});
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_ = fork();
  if (pid_ == 0) Exec(words, environment, workFolder, null, null, -1);
  close(null);
}

RunningTool::~RunningTool() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void RunningTool::Signal(int signal) const { kill(pid_, signal); }

int RunningTool::Wait(int* status) {
  int wait = 0;
  waitpid(pid_, &wait, 0);
  pid_ = -1;
  if (status != nullptr) *status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return WIFSIGNALED(wait) ? WTERMSIG(wait) : 0;
}

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("tessera-cli-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a folder of this name may be left from an earlier run that did not
  // clean up.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code does not throw on a file system error, which a destructor must
  // not let out.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  // Directory iteration has no set order; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tessera::testing
