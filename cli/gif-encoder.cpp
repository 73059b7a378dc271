/*
 * Encodes pictures as an animated GIF in memory when TESSERA_HAVE_GIF is set; otherwise the two
 * public functions are stubs that report no support. EncodeGif opens giflib on a byte vector,
 * writes the screen and the loop block, then passes each picture to PutFrame. There IndexFrame
 * reduces the picture to table indices, exactly if it can and through libimagequant if not, before
 * transparency is laid over the result. A failure at any step ends in an empty result, never a
 * partial file.
 */
#include "cli/gif-encoder.h"

#if TESSERA_HAVE_GIF

#include <gif_lib.h>
#include <libimagequant.h>
#include <omp.h>

#include <cstring>
#include <unordered_map>

namespace tessera::cli {
namespace {

constexpr int kColourBits = 8;
constexpr int kTableSize = 1 << kColourBits;
// Colours take indices 0 to 254, so marking index 255 as transparent can never make a coloured
// pixel vanish.
constexpr int kTransparentIndex = kTableSize - 1;  // kept free of colours
constexpr int kMaxColours = kTableSize - 1;
constexpr std::uint8_t kHalfAlpha = 128;
constexpr int kQuantizeSpeed = 10;  // libimagequant's fastest: a preview's palette need not be the best
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3;
constexpr int kByteBits = 8;
constexpr const char kLoopApplication[] = "NETSCAPE2.0";
constexpr std::uint8_t kLoopForever[] = {1, 0, 0};  // sub-block 1: repeat count 0, forever

// The table starts as all black, and entries that a frame does not use stay that way.
struct IndexedFrame {
  GifColorType colours[kTableSize] = {};
  std::vector<GifByteType> pixels;
  bool transparent = false;
};

// Packs red, green and blue into one number: 1, 2, 3 gives 0x010203. Alpha is left out, so pixels
// that differ only in alpha share a table entry.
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
    // The 256th distinct colour ends the attempt. Indices and colours stored so far are left
    // behind, which does no harm since Quantize writes every pixel again and its own palette
    // entries.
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
  // The copy has to live until liq_image_destroy, because libimagequant reads from this buffer
  // instead of copying it.
  std::vector<std::uint8_t> opaque = frame.rgba;
  for (std::size_t i = kAlpha; i < opaque.size(); i += host::kRgbaBytes) opaque[i] = host::kOpaqueByte;
  liq_attr* attr = liq_attr_create();
  if (attr == nullptr) return false;
  liq_image* image = nullptr;
  liq_result* result = nullptr;
  // The chain stops at the first failure. Both pointers start as null, so the cleanup below frees
  // just what was made.
  bool ok = liq_set_max_colors(attr, kMaxColours) == LIQ_OK && liq_set_speed(attr, kQuantizeSpeed) == LIQ_OK &&
            (image = liq_image_create_rgba(attr, opaque.data(), frame.width, frame.height, 0)) != nullptr &&
            liq_image_quantize(image, attr, &result) == LIQ_OK &&
            liq_write_remapped_image(result, image, out.pixels.data(), out.pixels.size()) == LIQ_OK;
  if (ok) {
    // Read after remapping, which may still adjust the palette, and copied out before the result
    // that owns it is destroyed.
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
  // Sized first, because both indexers take the pixel count from out.pixels.
  out.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
  if (!IndexExactly(frame, out) && !Quantize(frame, out)) return false;
  // Has to follow the indexing, which writes every pixel. Alpha 127 becomes transparent, 128 keeps
  // its colour.
  for (std::size_t i = 0; i < out.pixels.size(); ++i)
    if (frame.rgba[i * host::kRgbaBytes + kAlpha] < kHalfAlpha) {
      out.pixels[i] = kTransparentIndex;
      out.transparent = true;
    }
  return true;
}

// giflib's write callback. It has to return the full size, since giflib takes any other count for
// a failed write.
int AppendOutput(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + size);
  return size;
}

// The application block that makes players repeat the animation; it goes between the screen
// description and the first frame.
bool PutLoop(GifFileType* gif) {
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, static_cast<int>(std::strlen(kLoopApplication)), kLoopApplication) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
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
  // The control block applies to the image that follows it, so it is written before the image
  // description.
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) return false;

  // giflib accepts only table sizes that are a power of two, hence the full 256 entries even for a
  // frame with few colours.
  ColorMapObject* map = GifMakeMapObject(kTableSize, indexed.colours);
  if (map == nullptr) return false;
  bool ok = EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, map) == GIF_OK;
  for (std::int32_t y = 0; ok && y < frame.height; ++y)
    ok = EGifPutLine(gif, indexed.pixels.data() + static_cast<std::size_t>(y) * frame.width, frame.width) == GIF_OK;
  // giflib keeps its own copy of the table, so this one is freed whether or not the lines were
  // written.
  GifFreeMapObject(map);
  return ok;
}

}  // namespace

bool GifAvailable() { return true; }

// An empty result stands for no frames as well as for any failure.
Bytes EncodeGif(const std::vector<host::RgbaPicture>& frames, int delayCentiseconds) {
  Bytes out;
  if (frames.empty()) return out;
  // libimagequant's threads cost more than they save on frames this small, and one thread
  // gives the same palette on every run.
  omp_set_num_threads(1);
  int error = 0;
  GifFileType* gif = EGifOpen(&out, &AppendOutput, &error);
  if (gif == nullptr) return {};
  // Selects GIF89a, the version that has the extension blocks for looping, delay and transparency.
  EGifSetGifVersion(gif, true);
  // No global colour table is given, since each frame brings its own.
  bool ok = EGifPutScreenDesc(gif, frames[0].width, frames[0].height, kColourBits, 0, nullptr) == GIF_OK &&
            PutLoop(gif);
  for (std::size_t i = 0; ok && i < frames.size(); ++i) ok = PutFrame(gif, frames[i], delayCentiseconds);
  // Closing comes first in the condition so that it also happens after a failed frame: it releases
  // gif, and it writes the trailer that ends the file.
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) return {};
  return out;
}

}  // namespace tessera::cli

#else

namespace tessera::cli {

// Callers ask this before naming or writing a .gif, as EncodeGif returns no bytes here.
bool GifAvailable() { return false; }
Bytes EncodeGif(const std::vector<host::RgbaPicture>&, int) { return {}; }

}  // namespace tessera::cli

#endif
