// Animated GIF through giflib, written frame by frame: each frame with its own colour table
// (exact when the frame has at most 255 colours, else a dithered palette from
// libimagequant, on one thread so that the palette is the same on every run), pixels with
// alpha below half transparent.
//
// giflib and libimagequant are built for the native build only: Debian ships no mingw
// build of them, so the Win32 tool has no GIF writer (GifAvailable() is false there).
#include "cli/animation-writer.h"

#if TESSERA_HAVE_GIF

#include <gif_lib.h>
#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/usage-error.h"
namespace tessera::cli {
namespace {

constexpr int kColourBits = 8;
constexpr int kTableSize = 1 << kColourBits;
constexpr int kTransparentIndex = kTableSize - 1;  // kept free of colours
constexpr int kMaxColours = kTableSize - 1;
constexpr std::uint8_t kHalfAlpha = 128;
constexpr int kQuantizeSpeed = 10;  // libimagequant's fastest: a preview's palette need not be the best
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3;
constexpr int kByteBits = 8;
constexpr const char kLoopApplication[] = "NETSCAPE2.0";
constexpr std::uint8_t kLoopSubBlock = 1;  // then the repeat count, low byte first; 0: forever
constexpr int kMillisecondsPerCentisecond = 10;

struct IndexedFrame {
  GifColorType colours[kTableSize] = {};
  std::vector<GifByteType> pixels;
  bool transparent = false;
};

std::uint32_t Key(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[kRed]) << (2 * kByteBits)) |
         (static_cast<std::uint32_t>(p[kGreen]) << kByteBits) | p[kBlue];
}

// A table of the frame's own colours, when there are few enough.
bool IndexExactly(const host::RgbaPicture& frame, IndexedFrame& out) {
  std::unordered_map<std::uint32_t, GifByteType> index;
  for (std::size_t i = 0; i < out.pixels.size(); ++i) {
    const std::uint8_t* p = frame.rgba.data() + i * host::kRgbaBytes;
    const auto found = index.find(Key(p));
    if (found != index.end()) {
      out.pixels[i] = found->second;
      continue;
    }
    const int n = static_cast<int>(index.size());
    if (n == kMaxColours) return false;
    out.colours[n] = {p[kRed], p[kGreen], p[kBlue]};
    index.emplace(Key(p), static_cast<GifByteType>(n));
    out.pixels[i] = static_cast<GifByteType>(n);
  }
  return true;
}

// A palette of at most kMaxColours from libimagequant, with dithering, for frames with
// more colours than a GIF table holds. The frame is handed over opaque: transparency is
// decided per pixel afterwards.
bool Quantize(const host::RgbaPicture& frame, IndexedFrame& out) {
  std::vector<std::uint8_t> opaque = frame.rgba;
  for (std::size_t i = kAlpha; i < opaque.size(); i += host::kRgbaBytes) opaque[i] = host::kOpaqueByte;
  liq_attr* attr = liq_attr_create();
  if (attr == nullptr) return false;
  liq_image* image = nullptr;
  liq_result* result = nullptr;
  bool ok = liq_set_max_colors(attr, kMaxColours) == LIQ_OK && liq_set_speed(attr, kQuantizeSpeed) == LIQ_OK &&
            (image = liq_image_create_rgba(attr, opaque.data(), frame.width, frame.height, 0)) != nullptr &&
            liq_image_quantize(image, attr, &result) == LIQ_OK &&
            liq_write_remapped_image(result, image, out.pixels.data(), out.pixels.size()) == LIQ_OK;
  if (ok) {
    const liq_palette* palette = liq_get_palette(result);
    for (unsigned i = 0; i < palette->count && i < kMaxColours; ++i)
      out.colours[i] = {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
  }
  if (result != nullptr) liq_result_destroy(result);
  if (image != nullptr) liq_image_destroy(image);
  liq_attr_destroy(attr);
  return ok;
}

bool IndexFrame(const host::RgbaPicture& frame, IndexedFrame& out) {
  out.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
  if (!IndexExactly(frame, out) && !Quantize(frame, out)) return false;
  for (std::size_t i = 0; i < out.pixels.size(); ++i)
    if (frame.rgba[i * host::kRgbaBytes + kAlpha] < kHalfAlpha) {
      out.pixels[i] = kTransparentIndex;
      out.transparent = true;
    }
  return true;
}

// giflib's output function: straight into the staged file. A failed write is kept for the
// writer to throw once giflib has returned (an exception must not cross its C frames).
struct Output {
  StagedFile* file;
  std::string error;
};

int WriteOutput(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Output*>(gif->UserData);
  if (!out->error.empty()) return 0;
  try {
    out->file->Write(data, static_cast<std::size_t>(size));
  } catch (const UsageError& error) {
    out->error = error.what();
    return 0;
  }
  return size;
}

bool PutLoop(GifFileType* gif, std::int32_t loops) {
  const GifByteType count[] = {kLoopSubBlock, static_cast<GifByteType>(loops & 0xff),
                               static_cast<GifByteType>((loops >> kByteBits) & 0xff)};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, static_cast<int>(std::strlen(kLoopApplication)), kLoopApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof count, count) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The GIF's delay: centiseconds, at least one.
int Centiseconds(std::int32_t milliseconds) {
  return std::max(1, (milliseconds + kMillisecondsPerCentisecond / 2) / kMillisecondsPerCentisecond);
}

bool PutFrame(GifFileType* gif, const host::RgbaPicture& frame, int delay) {
  IndexedFrame indexed;
  if (!IndexFrame(frame, indexed)) return false;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_BACKGROUND;  // transparent pixels show what is behind, not the last frame
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = indexed.transparent ? kTransparentIndex : NO_TRANSPARENT_COLOR;
  GifByteType extension[sizeof(GraphicsControlBlock)];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) return false;

  ColorMapObject* map = GifMakeMapObject(kTableSize, indexed.colours);
  if (map == nullptr) return false;
  bool ok = EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, map) == GIF_OK;
  for (std::int32_t y = 0; ok && y < frame.height; ++y)
    ok = EGifPutLine(gif, indexed.pixels.data() + static_cast<std::size_t>(y) * frame.width, frame.width) == GIF_OK;
  GifFreeMapObject(map);
  return ok;
}

class GifWriter : public AnimationWriter {
 public:
  GifWriter(StagedFile& file, const AnimationTiming& timing)
      : output_{&file, ""}, delay_(Centiseconds(timing.frameMilliseconds)), loops_(timing.loops) {
    // libimagequant's threads cost more than they save on frames this size, and one thread
    // gives the same palette on every run.
    omp_set_num_threads(1);
  }
  ~GifWriter() override {
    int error = 0;
    if (gif_ != nullptr) EGifCloseFile(gif_, &error);
  }

  void Add(const host::RgbaPicture& frame) override {
    if (gif_ == nullptr) Open(frame);
    Check(PutFrame(gif_, frame, delay_));
  }

  void Finish() override {
    if (gif_ == nullptr) return;
    int error = 0;
    GifFileType* gif = gif_;
    gif_ = nullptr;
    Check(EGifCloseFile(gif, &error) == GIF_OK);
  }

 private:
  void Open(const host::RgbaPicture& first) {
    int error = 0;
    gif_ = EGifOpen(&output_, &WriteOutput, &error);
    Check(gif_ != nullptr);
    EGifSetGifVersion(gif_, true);
    Check(EGifPutScreenDesc(gif_, first.width, first.height, kColourBits, 0, nullptr) == GIF_OK &&
          PutLoop(gif_, loops_));
  }
  void Check(bool ok) const {
    if (!output_.error.empty()) throw UsageError(output_.error);
    if (!ok) throw UsageError("cannot encode " + output_.file->Target() + " as a GIF");
  }

  Output output_;
  GifFileType* gif_ = nullptr;
  int delay_;
  std::int32_t loops_;
};

}  // namespace

bool GifAvailable() { return true; }

std::unique_ptr<AnimationWriter> OpenGif(StagedFile& file, const AnimationTiming& timing) {
  return std::make_unique<GifWriter>(file, timing);
}

}  // namespace tessera::cli

#else

namespace tessera::cli {

bool GifAvailable() { return false; }
std::unique_ptr<AnimationWriter> OpenGif(StagedFile&, const AnimationTiming&) { return nullptr; }

}  // namespace tessera::cli

#endif
