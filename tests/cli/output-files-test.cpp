// The staged output in-process, where the file system can be changed between staging and
// committing: a rename that fails midway undoes the renames before it.
#include "cli/output-files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/usage-error.h"
#include "tests/cli/tool-runner.h"

namespace tessera::testing {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

cli::Bytes BytesOf(const std::string& text) { return cli::Bytes(text.begin(), text.end()); }

TEST(OutputFiles, NothingLandsBeforeCommit) {
  ScratchFolder folder;
  std::ofstream(folder.File("a")) << "before";
  {
    cli::OutputFiles files;
    files.Write(folder.File("a"), BytesOf("after"));
    files.Write(folder.File("b"), BytesOf("new"));
    EXPECT_EQ(Slurp(folder.File("a")), "before");
    EXPECT_FALSE(fs::exists(folder.File("b")));
  }
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"a"}) << "the temporary files are gone";
  EXPECT_EQ(Slurp(folder.File("a")), "before");
}

TEST(OutputFiles, CommitReplacesAndAddsEveryFile) {
  ScratchFolder folder;
  std::ofstream(folder.File("a")) << "before";
  cli::OutputFiles files;
  files.Write(folder.File("a"), BytesOf("after"));
  files.Write(folder.File("b"), BytesOf("new"));
  files.Commit();
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Slurp(folder.File("a")), "after");
  EXPECT_EQ(Slurp(folder.File("b")), "new");
}

// The last target turns into a folder after it was staged: its rename fails after the
// others have landed, and they are put back as they were.
TEST(OutputFiles, ARenameFailingMidwayIsUndone) {
  ScratchFolder folder;
  std::ofstream(folder.File("a")) << "a before";
  std::ofstream(folder.File("b")) << "b before";
  cli::OutputFiles files;
  files.Write(folder.File("a"), BytesOf("a after"));
  files.Write(folder.File("new"), BytesOf("new"));
  files.Write(folder.File("b"), BytesOf("b after"));
  files.Write(folder.File("z"), BytesOf("z"));
  fs::create_directory(folder.File("z"));
  std::ofstream(folder.File("z/inside")) << "keeps the folder from being replaced";
  try {
    files.Commit();
    FAIL() << "the commit should fail";
  } catch (const cli::UsageError& error) {
    EXPECT_NE(std::string(error.what()).find("no file was changed"), std::string::npos) << error.what();
  }
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"a", "b", "z"}));
  EXPECT_EQ(Slurp(folder.File("a")), "a before");
  EXPECT_EQ(Slurp(folder.File("b")), "b before");
  EXPECT_TRUE(fs::is_directory(folder.File("z")));
}

TEST(OutputFiles, ANewFileIsNeverWrittenThroughASymlink) {
  ScratchFolder folder, elsewhere;
  std::ofstream(elsewhere.File("target")) << "kept";
  fs::create_symlink(elsewhere.File("target"), folder.File("out"));
  cli::OutputFiles files;
  files.Write(folder.File("out"), BytesOf("written"));
  files.Commit();
  EXPECT_FALSE(fs::is_symlink(folder.File("out"))) << "the link itself is replaced";
  EXPECT_EQ(Slurp(folder.File("out")), "written");
  EXPECT_EQ(Slurp(elsewhere.File("target")), "kept");
}

}  // namespace
}  // namespace tessera::testing
