// The few file operations that staged output needs, on POSIX and on Win32: a new file that
// must not exist yet (and is no symlink followed), whole writes, a rename that replaces its
// target, a second name for a file, and a file's identity (device and inode, or volume and
// file index) so that two names of one file are known as one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tessera::cli::files {

struct Identity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const Identity& o) const { return device == o.device && file == o.file; }
};

enum class Kind { kMissing, kFile, kFolder, kOther };

// What the name is, following symlinks (a dangling one is kMissing).
Kind KindOf(const std::string& path);
// The file a name resolves to; none when it names nothing.
std::optional<Identity> IdentityOf(const std::string& path);
// True when the name itself exists (a symlink counts, whatever it points at).
bool NameExists(const std::string& path);

// A new file, created only when the name is free; -1 with errno set otherwise.
int CreateNew(const std::string& path);
// false with errno set when not every byte was written.
bool WriteAll(int fd, const void* data, std::size_t size);
bool Seek(int fd, std::uint64_t offset);
// The file's bytes on the disk, so that a rename after it never names an empty file.
bool Flush(int fd);
bool Close(int fd);

// Moves `from` onto `to`, replacing a file there; false with errno set.
bool Replace(const std::string& from, const std::string& to);
// A second name for an existing file (a hard link); false when the file system has none.
bool Link(const std::string& existing, const std::string& alias);
bool Remove(const std::string& path);
bool RemoveFolder(const std::string& path);  // only an empty one

// The folder part of a path with its separator ("" for a bare name), and the rest.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

std::string LastError();  // strerror of errno
int ProcessId();

}  // namespace tessera::cli::files
