#include "tests/cli/tool-runner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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

ToolRun RunTessera(const std::vector<std::string>& args, const std::filesystem::path& workFolder,
                   const RunSettings& settings) {
  // The captured streams live outside the work folder, so that a test sees only what the
  // tool wrote there.
  ScratchFolder capture;
  const std::string outPath = capture.File("stdout"), errPath = capture.File("stderr");

  std::vector<std::string> words = settings.prefix;
  const std::vector<std::string> tool = ToolCommand();
  words.insert(words.end(), tool.begin(), tool.end());
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string stdoutPath = settings.stdoutPath.empty() ? outPath : settings.stdoutPath;
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, workFolder.c_str());
  pid_t pid = 0;
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), settings.environment.begin(), settings.environment.end());
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);

  int wait = 0;
  waitpid(pid, &wait, 0);
  ToolRun run;
  run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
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
