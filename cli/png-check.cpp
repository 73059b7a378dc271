#include "cli/png-check.h"

#include <array>
#include <cstring>

#include "cli/byte-sizes.h"
#include "cli/read-limits.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kChunkFrame = 12;            // length, type, CRC
constexpr std::uint32_t kMaxChunkLength = 0x7fffffff;
constexpr std::uint32_t kHeaderLength = 13;
constexpr std::uint32_t kCrcPolynomial = 0xedb88320;
constexpr std::uint64_t kRgbaBytes = 4;
constexpr std::uint64_t kMaxBytesPerPixel = 8;     // 16-bit RGBA
constexpr std::uint64_t kStoredBlockBytes = 65535; // deflate's largest stored block
constexpr std::uint64_t kStoredBlockFrame = 5;
constexpr std::uint64_t kRoomForOtherChunks = 1 << 20;

struct DepthRule {
  int colourType;
  unsigned depths;  // a bit per allowed bit depth
};
constexpr unsigned Bit(int depth) { return 1u << depth; }
constexpr DepthRule kDepthRules[] = {
    {0, Bit(1) | Bit(2) | Bit(4) | Bit(8) | Bit(16)},  // grey
    {2, Bit(8) | Bit(16)},                             // RGB
    {3, Bit(1) | Bit(2) | Bit(4) | Bit(8)},            // palette
    {4, Bit(8) | Bit(16)},                             // grey and alpha
    {6, Bit(8) | Bit(16)},                             // RGBA
};
constexpr int kPaletteType = 3;

std::uint32_t ReadBig(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < t.size(); ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? kCrcPolynomial ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xffffffffu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

bool DepthAllowed(int colourType, int depth) {
  for (const DepthRule& rule : kDepthRules)
    if (rule.colourType == colourType) return depth <= 16 && (rule.depths & Bit(depth)) != 0;
  return false;
}

std::string Printable(const std::uint8_t* type) {
  std::string name;
  for (int i = 0; i < 4; ++i)
    name += (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z') ? static_cast<char>(type[i]) : '?';
  return name;
}

}  // namespace

void CheckPictureBudget(const std::string& what, std::uint64_t width, std::uint64_t height,
                        std::uint64_t memoryLimit) {
  const std::uint64_t needed = width * height * kRgbaBytes * kPictureCopies;
  if (needed > memoryLimit)
    throw UsageError(what + ": a run with it needs about " + DescribeBytes(needed) + ", more than the memory limit of " +
                     DescribeBytes(memoryLimit) + " (--memory-limit)");
}

std::uint64_t MaxPngFileBytes(std::int32_t width, std::int32_t height) {
  const std::uint64_t raw =
      static_cast<std::uint64_t>(height) * (1 + static_cast<std::uint64_t>(width) * kMaxBytesPerPixel);
  return sizeof kSignature + raw + (raw / kStoredBlockBytes + 1) * kStoredBlockFrame + kRoomForOtherChunks;
}

PngHeader ReadPngHeader(const std::string& name, const std::vector<std::uint8_t>& bytes, std::int32_t maxSide,
                        std::uint64_t memoryLimit) {
  if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
    throw UsageError(name + " is not a PNG image");
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = sizeof kSignature;
  if (size - at < kChunkFrame + kHeaderLength) throw UsageError(name + " is cut short in its header");
  if ( ReadBig(data + at) != kHeaderLength ||
      std::memcmp(data + at + 4, "IHDR", 4) != 0)
    throw UsageError(name + " is a PNG without a valid header (IHDR)");
  const std::uint8_t* ihdr = data + at + 8;
  const std::uint32_t width = ReadBig(ihdr), height = ReadBig(ihdr + 4);
  PngHeader header;
  header.bitDepth = ihdr[8];
  header.colourType = ihdr[9];
  const bool fieldsValid = width != 0 && height != 0 && width <= kMaxChunkLength && height <= kMaxChunkLength &&
                           DepthAllowed(header.colourType, header.bitDepth) && ihdr[10] == 0 && ihdr[11] == 0 &&
                           ihdr[12] <= 1;
  if (!fieldsValid) throw UsageError(name + " is a PNG without a valid header (IHDR)");
  const std::string sides = std::to_string(width) + "x" + std::to_string(height);
  if (width > static_cast<std::uint32_t>(maxSide) || height > static_cast<std::uint32_t>(maxSide))
    throw UsageError(name + " is " + sides + ", larger than " + std::to_string(maxSide) + " pixels on a side");
  CheckPictureBudget(name + " is " + sides, width, height, memoryLimit);
  header.width = static_cast<std::int32_t>(width);
  header.height = static_cast<std::int32_t>(height);
  return header;
}

void CheckPngChunks(const std::string& name, const std::vector<std::uint8_t>& bytes, const PngHeader& header) {
  const std::uint8_t* data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = sizeof kSignature;
  bool seenData = false, seenPalette = false;
  while (true) {
    if (size - at < kChunkFrame)
      throw UsageError(name + " is cut short: no IEND chunk before the end of the file (byte " +
                       std::to_string(size) + ")");
    const std::uint32_t length = ReadBig(data + at);
    const std::uint8_t* type = data + at + 4;
    const std::string where = Printable(type) + " chunk at byte " + std::to_string(at);
    if (length > kMaxChunkLength)
      throw UsageError(name + ": the " + where + " declares " + std::to_string(length) +
                       " bytes, more than a PNG chunk may hold");
    if (length > size - at - kChunkFrame)
      throw UsageError(name + " is cut short: the " + where + " runs past the end of the file");
    if (Crc(type, 4 + std::size_t{length}) != ReadBig(type + 4 + length))
      throw UsageError(name + " is damaged: the " + where + " fails its CRC");
    if (std::memcmp(type, "IDAT", 4) == 0) seenData = true;
    if (std::memcmp(type, "PLTE", 4) == 0) seenPalette = true;
    at += kChunkFrame + length;
    if (std::memcmp(type, "IEND", 4) == 0) break;
  }
  if (!seenData) throw UsageError(name + " holds no image data (no IDAT chunk)");
  if (header.colourType == kPaletteType && !seenPalette)
    throw UsageError(name + " is a palette PNG without a palette (no PLTE chunk)");
}

}  // namespace tessera::cli
