#include "cli/file-system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessera::cli::files {
namespace {

#if defined(_WIN32)
// Windows reports failures through GetLastError; the callers read errno.
void ErrnoFromWindows() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED: errno = EACCES; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: errno = EEXIST; break;
    default: errno = EIO;
  }
}
#endif

}  // namespace

Kind KindOf(const std::string& path) {
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::kMissing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::kFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return Kind::kOther;
  return Kind::kFile;
#else
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return Kind::kMissing;
  if (S_ISDIR(info.st_mode)) return Kind::kFolder;
  return S_ISREG(info.st_mode) ? Kind::kFile : Kind::kOther;
#endif
}

std::optional<Identity> IdentityOf(const std::string& path) {
#if defined(_WIN32)
  HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!ok) return std::nullopt;
  return Identity{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
#endif
}

bool NameExists(const std::string& path) {
#if defined(_WIN32)
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
#endif
}

int CreateNew(const std::string& path) {
#if defined(_WIN32)
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  // O_EXCL refuses any existing name, a symlink included, so nothing is written through one.
  constexpr mode_t kNewFileMode = 0666;  // before the umask, as any new file
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
#endif
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
#if defined(_WIN32)
    constexpr std::size_t kMostAWrite = 1u << 30;
    const int wrote = _write(fd, bytes, static_cast<unsigned>(size < kMostAWrite ? size : kMostAWrite));
#else
    const ssize_t wrote = write(fd, bytes, size);
#endif
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (wrote == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool Seek(int fd, std::uint64_t offset) {
#if defined(_WIN32)
  return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
#else
  return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
#endif
}

bool Flush(int fd) {
#if defined(_WIN32)
  return _commit(fd) == 0;
#else
  return fsync(fd) == 0;
#endif
}

bool Close(int fd) {
#if defined(_WIN32)
  return _close(fd) == 0;
#else
  return close(fd) == 0;
#endif
}

bool Replace(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  // The C library's rename does not replace an existing file on Windows.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  ErrnoFromWindows();
  return false;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool Link(const std::string& existing, const std::string& alias) {
#if defined(_WIN32)
  if (CreateHardLinkA(alias.c_str(), existing.c_str(), nullptr)) return true;
  ErrnoFromWindows();
  return false;
#else
  return link(existing.c_str(), alias.c_str()) == 0;
#endif
}

bool Remove(const std::string& path) {
#if defined(_WIN32)
  return _unlink(path.c_str()) == 0;
#else
  return unlink(path.c_str()) == 0;
#endif
}

bool RemoveFolder(const std::string& path) {
#if defined(_WIN32)
  return _rmdir(path.c_str()) == 0;
#else
  return rmdir(path.c_str()) == 0;
#endif
}

std::string FolderOf(const std::string& path) {
#if defined(_WIN32)
  const std::size_t slash = path.find_last_of("/\\:");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) { return path.substr(FolderOf(path).size()); }

std::string LastError() { return std::strerror(errno); }

int ProcessId() {
#if defined(_WIN32)
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

}  // namespace tessera::cli::files
