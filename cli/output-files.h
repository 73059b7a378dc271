// The files one run writes. Each is written whole from memory; unless the run ends with
// Keep(), every file written so far is removed again, so bad input or a failed write
// leaves nothing behind.
#pragma once

#include <string>
#include <vector>

#include "cli/image-files.h"

namespace tessera::cli {

class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  ~OutputFiles();

  // UsageError when the file cannot be written (nothing of it is left).
  void Write(const std::string& path, const Bytes& bytes);
  void Keep() { keep_ = true; }

 private:
  std::vector<std::string> written_;
  bool keep_ = false;
};

}  // namespace tessera::cli
