// Runs the tessera tool as a user would: a separate process with its own arguments and
// working folder, standard output and standard error captured, its exit status kept.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessera::testing {

struct ToolRun {
  int status = -1;  // the exit status; -1 when the tool did not exit normally
  std::string out;
  std::string err;
  std::vector<std::string> OutLines() const;
  std::vector<std::string> ErrLines() const;
};

// The tool beside the test program.
std::string ToolPath();

// The words that start the tool under test: those of TESSERA_TOOL_UNDER_TEST, separated by
// ';' (e.g. a wine runner, its prefix and tessera.exe), or the tool beside the test program.
std::vector<std::string> ToolCommand();
// TESSERA_TOOL_UNDER_TEST names another build of the tool (the Win32 one under wine).
bool TestingAnotherBuild();

ToolRun RunTessera(const std::vector<std::string>& args, const std::filesystem::path& workFolder);
// How a run's process is set up beyond its arguments.
struct RunSetup {
  bool terminal = false;       // standard error is a pseudo-terminal (its text comes back in err)
  bool terminalOutput = false; // standard output is a pseudo-terminal (its text comes back in out)
  long fileSizeLimit = -1;     // bytes any file may grow to (RLIMIT_FSIZE); -1: none
  std::string stdoutPath;                // standard output into this file instead (/dev/full)
  std::vector<std::string> environment;  // NAME=value added to the tool's environment
  std::vector<std::string> prefix;       // a program that starts the tool (prlimit ...)
};
ToolRun RunTessera(const std::vector<std::string>& args, const std::filesystem::path& workFolder,
                   const RunSetup& setup);

// A run still going, for a test that interrupts it.
class RunningTool {
 public:
  RunningTool(const std::vector<std::string>& args, const std::filesystem::path& workFolder);
  ~RunningTool();
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

  void Signal(int signal) const;
  // Waits for the end: the signal that ended it, or 0 when it exited (status in `status`).
  int Wait(int* status = nullptr);

 private:
  int pid_ = -1;
};

// A fresh empty folder for one test, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Every file name in the folder, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

}  // namespace tessera::testing
