#include "host/module-file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#if !defined(_WIN32) && !defined(TESSERA_STATIC_MODULE) && defined(__linux__)
#include <elf.h>
#define TESSERA_CHECK_ELF 1
#endif

namespace tessera::host {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The whole file, as long as it is no larger than a module can be; false if it cannot be
// read (the loader then says why).
constexpr std::uint64_t kMaxModuleBytes = std::uint64_t{1} << 30;

bool ReadWhole(const std::string& path, Bytes& bytes, std::uint64_t& size) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff end = file.tellg();
  if (end < 0 || static_cast<std::uint64_t>(end) > kMaxModuleBytes) return false;
  size = static_cast<std::uint64_t>(end);
  bytes.resize(static_cast<std::size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)));
}

// offset + length within size, without wrapping.
bool Inside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

std::string CutShort(const std::string& path, const std::string& what) {
  return "cannot load " + path + ": the file is cut short (" + what + " lies past its end)";
}

#if defined(TESSERA_CHECK_ELF)
#if UINTPTR_MAX > 0xffffffffu
using ElfHeader = Elf64_Ehdr;
using ProgramHeader = Elf64_Phdr;
constexpr unsigned char kElfClass = ELFCLASS64;
#else
using ElfHeader = Elf32_Ehdr;
using ProgramHeader = Elf32_Phdr;
constexpr unsigned char kElfClass = ELFCLASS32;
#endif

std::string CheckFormat(const std::string& path, const Bytes& bytes, std::uint64_t size) {
  ElfHeader header;
  if (size < sizeof header) return std::string();  // the loader refuses what is no ELF file
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kElfClass)
    return std::string();
  if (header.e_phentsize != sizeof(ProgramHeader) ||
      !Inside(header.e_phoff, std::uint64_t{header.e_phnum} * sizeof(ProgramHeader), size))
    return CutShort(path, "its program header table");
  for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
    ProgramHeader segment;
    std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_filesz != 0 && !Inside(segment.p_offset, segment.p_filesz, size))
      return CutShort(path, "segment " + std::to_string(i));
  }
  return std::string();
}
#elif defined(_WIN32)
// The PE layout: the DOS header's pointer to the PE header, the file header, the optional
// header, then the section table.
constexpr std::uint64_t kPeOffsetField = 0x3c;
constexpr std::uint64_t kFileHeaderBytes = 20;
constexpr std::uint64_t kSectionBytes = 40;
constexpr std::uint64_t kRawSizeField = 16;     // in a section entry, then its file offset
constexpr std::uint64_t kSectionCountField = 2; // in the file header
constexpr std::uint64_t kOptionalSizeField = 16;

std::uint32_t Little(const Bytes& b, std::uint64_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[static_cast<std::size_t>(at) + i];
  return v;
}

std::string CheckFormat(const std::string& path, const Bytes& bytes, std::uint64_t size) {
  if (size < kPeOffsetField + 4 || bytes[0] != 'M' || bytes[1] != 'Z') return std::string();
  const std::uint64_t pe = Little(bytes, kPeOffsetField, 4);
  if (!Inside(pe, 4 + kFileHeaderBytes, size)) return CutShort(path, "its PE header");
  if (std::memcmp(bytes.data() + pe, "PE\0\0", 4) != 0) return std::string();
  const std::uint64_t fileHeader = pe + 4;
  const std::uint64_t sections = Little(bytes, fileHeader + kSectionCountField, 2);
  const std::uint64_t table = fileHeader + kFileHeaderBytes + Little(bytes, fileHeader + kOptionalSizeField, 2);
  if (!Inside(table, sections * kSectionBytes, size)) return CutShort(path, "its section table");
  for (std::uint64_t i = 0; i < sections; ++i) {
    const std::uint64_t entry = table + i * kSectionBytes;
    const std::uint64_t rawSize = Little(bytes, entry + kRawSizeField, 4);
    const std::uint64_t rawOffset = Little(bytes, entry + kRawSizeField + 4, 4);
    if (rawSize != 0 && !Inside(rawOffset, rawSize, size)) return CutShort(path, "section " + std::to_string(i));
  }
  return std::string();
}
#else
std::string CheckFormat(const std::string&, const Bytes&, std::uint64_t) { return std::string(); }
#endif

}  // namespace

std::string CheckModuleFile(const std::string& path) {
#if defined(TESSERA_STATIC_MODULE)
  (void)path;
  return std::string();  // the module is linked in: no file to check
#else
  Bytes bytes;
  std::uint64_t size = 0;
  if (!ReadWhole(path, bytes, size)) return std::string();
  return CheckFormat(path, bytes, size);
#endif
}

}  // namespace tessera::host
