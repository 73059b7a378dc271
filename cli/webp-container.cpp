#include "cli/webp-container.h"

#include <algorithm>

namespace tessera::cli::webp {
namespace {

constexpr std::uint32_t kExtendedBytes = 10;   // VP8X payload
constexpr std::uint32_t kAnimationBytes = 6;   // ANIM payload
constexpr std::uint32_t kFrameHeaderBytes = 16;  // ANMF payload before the frame's chunk
constexpr std::uint8_t kAnimationFlag = 0x02;
constexpr std::uint8_t kAlphaFlag = 0x10;
constexpr std::uint8_t kDoNotBlend = 0x02;  // each frame replaces the canvas, no disposal
constexpr std::uint32_t kMax24Bits = (1u << 24) - 1;
constexpr int kByteBits = 8;
constexpr std::size_t kTagBytes = 4;
constexpr std::size_t kAlphaByte = 3;

void Put(Bytes& b, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(value >> (kByteBits * i)));
}
void PutTag(Bytes& b, const char* tag) {
  for (std::size_t i = 0; i < kTagBytes; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}
void PutSides(Bytes& b, std::int32_t width, std::int32_t height) {
  Put(b, static_cast<std::uint32_t>(width - 1), 3);
  Put(b, static_cast<std::uint32_t>(height - 1), 3);
}

}  // namespace

Bytes AnimationHead(std::int32_t width, std::int32_t height, std::int32_t loops) {
  Bytes b;
  PutTag(b, "RIFF");
  Put(b, 0, 4);  // patched at the end
  PutTag(b, "WEBP");
  PutTag(b, "VP8X");
  Put(b, kExtendedBytes, 4);
  b.push_back(kAnimationFlag);
  Put(b, 0, 3);
  PutSides(b, width, height);
  PutTag(b, "ANIM");
  Put(b, kAnimationBytes, 4);
  Put(b, 0, 4);  // background: transparent black (every frame covers the canvas anyway)
  Put(b, static_cast<std::uint32_t>(loops), 2);
  return b;
}

Bytes FrameHead(std::int32_t width, std::int32_t height, std::int32_t durationMs, std::size_t chunkBytes) {
  Bytes b;
  PutTag(b, "ANMF");
  Put(b, static_cast<std::uint32_t>(kFrameHeaderBytes + chunkBytes), 4);
  Put(b, 0, 3);  // x / 2
  Put(b, 0, 3);  // y / 2
  PutSides(b, width, height);
  Put(b, std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(durationMs, 0)), kMax24Bits), 3);
  b.push_back(kDoNotBlend);
  return b;
}

Bytes Vp8lChunk(const Bytes& bitstream) {
  Bytes b;
  PutTag(b, "VP8L");
  Put(b, static_cast<std::uint32_t>(bitstream.size()), 4);
  Append(b, bitstream);
  if (bitstream.size() % 2 != 0) b.push_back(0);
  return b;
}

std::uint32_t RiffLength(std::uint64_t fileBytes) { return static_cast<std::uint32_t>(fileBytes - kChunkHeaderBytes); }

std::uint8_t Flags(bool translucent) { return translucent ? kAnimationFlag | kAlphaFlag : kAnimationFlag; }

bool Translucent(const host::RgbaPicture& frame) {
  for (std::size_t i = kAlphaByte; i < frame.rgba.size(); i += host::kRgbaBytes)
    if (frame.rgba[i] != host::kOpaqueByte) return true;
  return false;
}

Bytes Le32(std::uint32_t value) {
  Bytes b;
  Put(b, value, 4);
  return b;
}

}  // namespace tessera::cli::webp
