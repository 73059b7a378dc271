#include "cli/output-files.h"

#include <algorithm>
#include <cerrno>

#include "cli/interrupt-cleanup.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

// A free name beside the target: ".NAME.tessera-PID-N.SUFFIX" in the target's folder.
std::string SideName(const std::string& target, const char* suffix) {
  static int counter = 0;
  return files::FolderOf(target) + "." + files::NameOf(target) + ".tessera-" + std::to_string(files::ProcessId()) +
         "-" + std::to_string(counter++) + suffix;
}

constexpr int kNameAttempts = 100;  // names already taken by something else are skipped

}  // namespace

StagedFile::StagedFile(const std::string& target, const std::string& temporary, int fd)
    : target_(target), temporary_(temporary), fd_(fd) {}

StagedFile::~StagedFile() { Abandon(); }

void StagedFile::Fail() const { throw UsageError("cannot write " + target_ + ": " + files::LastError()); }

void StagedFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0 || !files::WriteAll(fd_, data, size)) Fail();
  size_ += size;
}

void StagedFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
  if (fd_ < 0 || !files::Seek(fd_, offset) || !files::WriteAll(fd_, data, size) || !files::Seek(fd_, size_)) Fail();
  size_ = std::max<std::uint64_t>(size_, offset + size);
}

void StagedFile::Finish() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  const bool flushed = files::Flush(fd);
  if (!files::Close(fd) || !flushed) Fail();
}

void StagedFile::Abandon() {
  if (fd_ >= 0) files::Close(fd_);
  fd_ = -1;
}

OutputFiles::OutputFiles(const std::vector<std::string>& inputs) {
  InstallInterruptCleanup();
  for (const std::string& input : inputs)
    if (const std::optional<files::Identity> id = files::IdentityOf(input)) {
      inputs_.push_back(*id);
      inputNames_.push_back(input);
    }
}

OutputFiles::~OutputFiles() { Discard(); }

void OutputFiles::Discard() {
  for (const std::unique_ptr<StagedFile>& file : staged_) {
    file->Abandon();
    files::Remove(file->Temporary());
    ForgetTemporary(file->Temporary());
  }
  staged_.clear();
}

void OutputFiles::Check(const std::string& target) const {
  const files::Kind kind = files::KindOf(target);
  if (kind == files::Kind::kFolder) throw UsageError("cannot write " + target + ": it is a folder");
  if (kind == files::Kind::kOther) throw UsageError("cannot write " + target + ": it is not a regular file");
  if (const std::optional<files::Identity> id = files::IdentityOf(target))
    for (std::size_t i = 0; i < inputs_.size(); ++i)
      if (*id == inputs_[i])
        throw UsageError("--out " + target + " is the input " + inputNames_[i] + "; name another file");
}

StagedFile& OutputFiles::Begin(const std::string& target) {
  Check(target);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temporary = SideName(target, ".tmp");
    AddTemporary(temporary);
    const int fd = files::CreateNew(temporary);
    if (fd >= 0) {
      staged_.push_back(std::make_unique<StagedFile>(target, temporary, fd));
      return *staged_.back();
    }
    const int error = errno;
    ForgetTemporary(temporary);
    errno = error;
    if (error != EEXIST) break;
  }
  throw UsageError("cannot write " + target + ": " + files::LastError());
}

void OutputFiles::Write(const std::string& target, const Bytes& bytes) {
  StagedFile& file = Begin(target);
  file.Write(bytes);
  file.Finish();
}

// One staged file on its way into place, with the second name of what it replaces.
struct OutputFiles::Landing {
  StagedFile* file = nullptr;
  bool replaces = false;   // a file was at the target
  std::string kept;        // its second name; empty when none could be made
  bool landed = false;
};

void OutputFiles::Commit() {
  for (const std::unique_ptr<StagedFile>& file : staged_) file->Finish();
  SignalsHeld hold;
  std::vector<Landing> landings;
  for (const std::unique_ptr<StagedFile>& file : staged_) {
    Landing landing;
    landing.file = file.get();
    landing.replaces = files::NameExists(file->Target());
    if (landing.replaces) {
      const std::string kept = SideName(file->Target(), ".old");
      if (files::Link(file->Target(), kept)) landing.kept = kept;
    }
    landings.push_back(landing);
  }
  // What cannot be undone goes last, so that a failure before it changes nothing.
  std::stable_partition(landings.begin(), landings.end(),
                        [](const Landing& l) { return !l.replaces || !l.kept.empty(); });

  std::string failure;
  for (Landing& landing : landings) {
    if (!files::Replace(landing.file->Temporary(), landing.file->Target())) {
      failure = "cannot write " + landing.file->Target() + ": " + files::LastError();
      break;
    }
    landing.landed = true;
  }
  std::string unrestored;
  for (Landing& landing : landings) {
    if (failure.empty() || !landing.landed) {
      if (!landing.kept.empty()) files::Remove(landing.kept);
      continue;
    }
    const bool undone = landing.replaces ? !landing.kept.empty() && files::Replace(landing.kept, landing.file->Target())
                                         : files::Remove(landing.file->Target());
    if (!undone && unrestored.empty()) unrestored = landing.file->Target();
  }
  if (failure.empty()) {
    for (const std::unique_ptr<StagedFile>& file : staged_) ForgetTemporary(file->Temporary());
    staged_.clear();
    return;
  }
  Discard();
  throw UsageError(failure + (unrestored.empty() ? "; no file was changed"
                                                 : "; " + unrestored + " could not be put back as it was"));
}

}  // namespace tessera::cli
