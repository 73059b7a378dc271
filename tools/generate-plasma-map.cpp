// Writes the plasma map resource: generate-plasma-map OUTPUT (normally resources/plasma-map.bin).
#include <cstdio>

#include "tools/plasma-map-generator.h"

// Exit codes tell the failures apart: 2 for a wrong argument count, 1 for a file error.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate-plasma-map OUTPUT\n");
    return 2;
  }
  const std::vector<std::uint8_t> map = tessera::tools::GeneratePlasmaMap();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "generate-plasma-map: cannot write %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(map.data(), 1, map.size(), out) == map.size();
  // Buffered bytes may fail to reach the disk until fclose, so its result counts too; testing it
  // first closes the file even after a short write.
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "generate-plasma-map: writing %s failed\n", argv[1]);
    return 1;
  }
  return 0;
}
