// Animated lossless WebP, written frame by frame. libwebp's animation encoder keeps every
// encoded frame until it assembles the file, so the container is written here instead:
// each frame is encoded alone (lossless, with the colours under transparent pixels kept
// exactly) and its VP8L chunk goes straight into the file inside an ANMF chunk
// (cli/webp-container.h). Only the RIFF length and the alpha flag wait for the end, and are
// patched in place.
//
// Debian builds libwebp natively only: the Win32 tool has no WebP writer.
#include "cli/animation-writer.h"

#if TESSERA_HAVE_WEBP

#include <webp/encode.h>

#include <cstring>
#include <string>

#include "cli/usage-error.h"
#include "cli/webp-container.h"

namespace tessera::cli {
namespace {

constexpr int kLosslessEffort = 1;  // libwebp's lossless presets run 0 (fastest) to 9

// One frame alone as a lossless WebP in memory; empty when libwebp refuses it.
webp::Bytes EncodeFrame(const host::RgbaPicture& frame) {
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
  webp::Bytes out;
  if (ok) out.assign(memory.mem, memory.mem + memory.size);
  WebPMemoryWriterClear(&memory);
  return out;
}

class WebpWriter : public AnimationWriter {
 public:
  WebpWriter(StagedFile& file, const AnimationTiming& timing) : file_(file), timing_(timing) {}

  void Add(const host::RgbaPicture& frame) override {
    if (frames_ == 0) Write(webp::AnimationHead(frame.width, frame.height, timing_.loops));
    const webp::Bytes encoded = EncodeFrame(frame);
    // The encoder's own file: a RIFF header, then the VP8L chunk (padded to even length).
    constexpr std::size_t kChunkStart = webp::kRiffHeaderBytes;
    if (encoded.size() <= kChunkStart + webp::kChunkHeaderBytes || std::memcmp(encoded.data() + kChunkStart, "VP8L", 4) != 0)
      throw UsageError("cannot encode frame " + std::to_string(frames_ + 1) + " of " + file_.Target() + " as WebP");
    const std::size_t chunk = encoded.size() - kChunkStart;
    Write(webp::FrameHead(frame.width, frame.height, timing_.frameMilliseconds, chunk));
    file_.Write(encoded.data() + kChunkStart, chunk);
    translucent_ = translucent_ || webp::Translucent(frame);
    ++frames_;
  }

  void Finish() override {
    if (frames_ == 0) return;
    const webp::Bytes length = webp::Le32(webp::RiffLength(file_.Size()));
    file_.WriteAt(webp::kRiffLengthOffset, length.data(), length.size());
    if (translucent_) {
      const std::uint8_t flags = webp::Flags(true);
      file_.WriteAt(webp::kFlagsOffset, &flags, 1);
    }
  }

 private:
  void Write(const webp::Bytes& bytes) { file_.Write(bytes.data(), bytes.size()); }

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
