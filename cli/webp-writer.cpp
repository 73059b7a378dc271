// Animated lossless WebP, written frame by frame. libwebp's animation encoder keeps every
// encoded frame until it assembles the file, so the container is written here instead:
// each frame is encoded alone (lossless, with the colours under transparent pixels kept
// exactly) and its VP8L chunk goes straight into the file inside an ANMF chunk. Only the
// RIFF length and the alpha flag wait for the end, and are patched in place.
//
// Debian builds libwebp natively only: the Win32 tool has no WebP writer.
#include "cli/animation-writer.h"

#if TESSERA_HAVE_WEBP

#include <webp/encode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

constexpr int kChunkHeaderBytes = 8;  // four-letter tag, 32-bit length
constexpr int kRiffHeaderBytes = 12;  // "RIFF", length, "WEBP"
constexpr std::uint32_t kExtendedBytes = 10;
constexpr std::uint32_t kAnimationBytes = 6;
constexpr std::uint32_t kFrameHeaderBytes = 16;
constexpr std::uint8_t kAnimationFlag = 0x02;
constexpr std::uint8_t kAlphaFlag = 0x10;
constexpr std::uint8_t kDoNotBlend = 0x02;  // each frame replaces the canvas, no disposal
constexpr std::uint64_t kFlagsOffset = kRiffHeaderBytes + kChunkHeaderBytes;
constexpr std::uint32_t kMax24Bits = (1u << 24) - 1;
constexpr int kLosslessEffort = 1;  // libwebp's lossless presets run 0 (fastest) to 9
constexpr int kByteBits = 8;
constexpr int kAlphaByte = 3;

template <std::size_t N>
void Put(std::array<std::uint8_t, N>& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (kByteBits * i));
}

template <std::size_t N>
void PutTag(std::array<std::uint8_t, N>& out, std::size_t at, const char* tag) {
  std::memcpy(out.data() + at, tag, 4);
}

bool Translucent(const host::RgbaPicture& frame) {
  for (std::size_t i = kAlphaByte; i < frame.rgba.size(); i += host::kRgbaBytes)
    if (frame.rgba[i] != host::kOpaqueByte) return true;
  return false;
}

// One frame alone as a lossless WebP in memory; empty when libwebp refuses it.
Bytes EncodeFrame(const host::RgbaPicture& frame) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kLosslessEffort) || !WebPPictureInit(&picture))
    return {};
  config.exact = 1;  // keep the colours under alpha 0 as drawn
  picture.use_argb = 1;
  picture.width = frame.width;
  picture.height = frame.height;
  WebPMemoryWriter memory;
  WebPMemoryWriterInit(&memory);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &memory;
  const bool ok = WebPPictureImportRGBA(&picture, frame.rgba.data(), frame.width * host::kRgbaBytes) &&
                  WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  Bytes out;
  if (ok) out.assign(memory.mem, memory.mem + memory.size);
  WebPMemoryWriterClear(&memory);
  return out;
}

class WebpWriter : public AnimationWriter {
 public:
  WebpWriter(StagedFile& file, const AnimationTiming& timing) : file_(file), timing_(timing) {}

  void Add(const host::RgbaPicture& frame) override {
    if (frames_ == 0) Open(frame);
    const Bytes encoded = EncodeFrame(frame);
    // The encoder's own file: a RIFF header, then the VP8L chunk (padded to even length).
    if (encoded.size() <= kRiffHeaderBytes + kChunkHeaderBytes || std::memcmp(encoded.data() + kRiffHeaderBytes, "VP8L", 4) != 0)
      throw UsageError("cannot encode frame " + std::to_string(frames_ + 1) + " of " + file_.Target() + " as WebP");
    const std::size_t data = encoded.size() - kRiffHeaderBytes;
    std::array<std::uint8_t, kChunkHeaderBytes + kFrameHeaderBytes> header{};
    PutTag(header, 0, "ANMF");
    Put(header, 4, static_cast<std::uint32_t>(kFrameHeaderBytes + data), 4);
    // x / 2 and y / 2 stay 0: every frame covers the canvas.
    Put(header, 14, static_cast<std::uint32_t>(frame.width - 1), 3);
    Put(header, 17, static_cast<std::uint32_t>(frame.height - 1), 3);
    Put(header, 20, std::min<std::uint32_t>(static_cast<std::uint32_t>(timing_.frameMilliseconds), kMax24Bits), 3);
    header[23] = kDoNotBlend;
    file_.Write(header.data(), header.size());
    file_.Write(encoded.data() + kRiffHeaderBytes, data);
    translucent_ = translucent_ || Translucent(frame);
    ++frames_;
  }

  void Finish() override {
    if (frames_ == 0) return;
    std::array<std::uint8_t, 4> length{};
    Put(length, 0, static_cast<std::uint32_t>(file_.Size() - kChunkHeaderBytes), 4);
    file_.WriteAt(4, length.data(), length.size());
    if (translucent_) {
      const std::uint8_t flags = kAnimationFlag | kAlphaFlag;
      file_.WriteAt(kFlagsOffset, &flags, 1);
    }
  }

 private:
  void Open(const host::RgbaPicture& first) {
    std::array<std::uint8_t, kRiffHeaderBytes + 2 * kChunkHeaderBytes + kExtendedBytes + kAnimationBytes> head{};
    PutTag(head, 0, "RIFF");  // its length is patched at the end
    PutTag(head, 8, "WEBP");
    PutTag(head, 12, "VP8X");
    Put(head, 16, kExtendedBytes, 4);
    head[kFlagsOffset] = kAnimationFlag;
    Put(head, 24, static_cast<std::uint32_t>(first.width - 1), 3);
    Put(head, 27, static_cast<std::uint32_t>(first.height - 1), 3);
    PutTag(head, 30, "ANIM");
    Put(head, 34, kAnimationBytes, 4);
    // Background colour 0 (transparent), then the loop count.
    Put(head, 42, static_cast<std::uint32_t>(timing_.loops), 2);
    file_.Write(head.data(), head.size());
  }

  StagedFile& file_;
  AnimationTiming timing_;
  std::int32_t frames_ = 0;
  bool translucent_ = false;
};

}  // namespace

bool WebpAvailable() { return true; }

std::unique_ptr<AnimationWriter> OpenWebp(StagedFile& file, const AnimationTiming& timing) {
  return std::make_unique<WebpWriter>(file, timing);
}

}  // namespace tessera::cli

#else

namespace tessera::cli {

bool WebpAvailable() { return false; }
std::unique_ptr<AnimationWriter> OpenWebp(StagedFile&, const AnimationTiming&) { return nullptr; }

}  // namespace tessera::cli

#endif
