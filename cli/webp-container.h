// The animated WebP container around lossless (VP8L) frames, in the pieces a writer emits as
// the frames come: the head, a frame head before each frame's VP8L chunk, and the two fields
// known only at the end (the RIFF length and the alpha flag), patched in place. The tool
// (frames encoded by libwebp) and the playground (frames encoded by its own VP8L writer)
// both write their files through it.
//
//   Bytes file = AnimationHead(w, h, loops);
//   Append(file, FrameHead(w, h, ms, chunk.size())); Append(file, chunk);   // each frame
//   Patch(file, kRiffLengthOffset, Le32(RiffLength(file.size())));
//   if (translucent) file[kFlagsOffset] = Flags(true);
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/stage-views.h"

namespace tessera::cli::webp {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kChunkHeaderBytes = 8;  // four-letter tag, 32-bit length
constexpr std::size_t kRiffHeaderBytes = 12;  // "RIFF", length, "WEBP"
constexpr std::size_t kRiffLengthOffset = 4;
constexpr std::size_t kFlagsOffset = kRiffHeaderBytes + kChunkHeaderBytes;  // VP8X's first byte

// RIFF (its length left 0), VP8X with the animation flag and the canvas, ANIM with a
// transparent background and the loop count (0: forever).
Bytes AnimationHead(std::int32_t width, std::int32_t height, std::int32_t loops);
// The ANMF chunk's header for a frame covering the canvas, shown `durationMs` (clamped to
// what the field holds) without blending; `chunkBytes` of VP8L chunk follow it.
Bytes FrameHead(std::int32_t width, std::int32_t height, std::int32_t durationMs, std::size_t chunkBytes);
// A VP8L chunk: its tag, length and the bitstream, padded to an even size.
Bytes Vp8lChunk(const Bytes& bitstream);

// The RIFF length of a file of `fileBytes` bytes, and the VP8X flags at the end.
std::uint32_t RiffLength(std::uint64_t fileBytes);
std::uint8_t Flags(bool translucent);
// Whether any pixel of the frame is not opaque (the file then says it has alpha).
bool Translucent(const host::RgbaPicture& frame);

Bytes Le32(std::uint32_t value);
inline void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }
inline void Patch(Bytes& file, std::size_t at, const Bytes& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) file[at + i] = bytes[i];
}

}  // namespace tessera::cli::webp
