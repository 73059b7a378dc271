/*
 * Writes files and remembers their paths, so that the destructor can remove them when Keep() was
 * not called, including when an exception unwinds the run.
 */
#include "cli/output-files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/usage-error.h"

namespace tessera::cli {

OutputFiles::~OutputFiles() {
  if (keep_) return;
  for (const std::string& path : written_) std::remove(path.c_str());
}

void OutputFiles::Write(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw UsageError("cannot write " + path + ": " + std::strerror(errno));
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Saved here because fclose may change errno.
  const int writeError = errno;
  // Closing flushes buffered bytes, so a full disk may show up only now.
  const bool closed = std::fclose(file) == 0;
  if (!wrote || !closed) {
    std::remove(path.c_str());
    throw UsageError("cannot write " + path + ": " + std::strerror(wrote ? errno : writeError));
  }
  written_.push_back(path);
}

}  // namespace tessera::cli
