// The files one run writes, all of them or none. Each file is written under a temporary
// name beside its target (a new file in the same folder, never written through a symlink)
// and nothing reaches a target until Commit(), which renames every staged file into place.
// A run that ends without Commit() (bad input, a failed write, a full disk, an interrupt)
// removes its temporary files and changes no file that existed before it.
//
// Commit keeps a second name (a hard link) of every file it is about to replace; when a
// rename fails midway, the renames already done are undone from those names, so the
// targets are as they were. On a file system without hard links a replaced file cannot be
// kept aside: such targets are renamed last, after every other one has landed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/file-system.h"
#include "cli/image-files.h"

namespace tessera::cli {

// One file being written under its temporary name.
class StagedFile {
 public:
  StagedFile(const std::string& target, const std::string& temporary, int fd);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // UsageError naming the target when the bytes cannot be written.
  void Write(const void* data, std::size_t size);
  void Write(const Bytes& bytes) { Write(bytes.data(), bytes.size()); }
  // Overwrites bytes already written (a header's length, say).
  void WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  std::uint64_t Size() const { return size_; }
  // Puts the bytes on the disk and closes the file; UsageError when either reports a failed
  // write.
  void Finish();
  // Closes the file, whatever state it is in, for it to be removed.
  void Abandon();

  const std::string& Target() const { return target_; }
  const std::string& Temporary() const { return temporary_; }

 private:
  [[noreturn]] void Fail() const;
  std::string target_, temporary_;
  int fd_;
  std::uint64_t size_ = 0;
};

class OutputFiles {
 public:
  // inputs: the files the run reads, which no output may replace.
  explicit OutputFiles(const std::vector<std::string>& inputs = {});
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  ~OutputFiles();

  // UsageError when the target is a folder or anything but a file, or is one of the inputs
  // (by device and inode, whatever the names); checked before anything is drawn.
  void Check(const std::string& target) const;
  // A new staged file for the target (checked).
  StagedFile& Begin(const std::string& target);
  // A whole file at once.
  void Write(const std::string& target, const Bytes& bytes);
  // Renames every staged file into place; UsageError, and the targets as they were, when
  // one cannot be.
  void Commit();

 private:
  struct Landing;
  void Discard();
  std::vector<std::unique_ptr<StagedFile>> staged_;
  std::vector<files::Identity> inputs_;
  std::vector<std::string> inputNames_;
};

}  // namespace tessera::cli
