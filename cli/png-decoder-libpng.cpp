// The PNG decoder of builds that have Debian's libpng (TESSERA_HAVE_LIBPNG).
#if defined(TESSERA_HAVE_LIBPNG)
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "cli/png-decoder.h"
#include "cli/usage-error.h"

namespace tessera::cli {
namespace {

constexpr std::size_t kMessageBytes = 200;
constexpr png_byte kOpaque = 0xff;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
  char message[kMessageBytes];  // libpng's reason for giving up
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->at) png_error(png, "the image data ends early");
  std::memcpy(out, reader->data + reader->at, count);
  reader->at += count;
}

void Fail(png_structp png, png_const_charp message) {
  auto* reader = static_cast<Reader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message != nullptr ? message : "");
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Decodes into `rows` (one pointer a row of width x 4 bytes); false with reader.message set
// on failure. No object with a destructor lives here, as libpng's errors leave by longjmp.
bool Decode(Reader& reader, const PngHeader& header, png_bytep* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, &Fail, &IgnoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, &ReadFromMemory);
  png_set_user_limits(png, static_cast<png_uint_32>(header.width), static_cast<png_uint_32>(header.height));
  png_read_info(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, transparency keys to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, kOpaque, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(header.width) * host::kRgbaBytes)
    png_error(png, "unexpected row layout");
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

host::RgbaPicture DecodePng(const std::string& name, const std::vector<std::uint8_t>& bytes,
                            const PngHeader& header) {
  host::RgbaPicture picture(header.width, header.height);
  std::vector<png_bytep> rows(static_cast<std::size_t>(header.height));
  for (std::int32_t y = 0; y < header.height; ++y) rows[static_cast<std::size_t>(y)] = picture.At(0, y);
  Reader reader{bytes.data(), bytes.size(), 0, {}};
  if (Decode(reader, header, rows.data())) return picture;
  if (std::strstr(reader.message, "memory") != nullptr) throw std::bad_alloc();
  throw UsageError(name + ": the image data is corrupt" +
                   (reader.message[0] != '\0' ? std::string(" (") + reader.message + ")" : std::string()));
}

}  // namespace tessera::cli
#endif
