// The PNG decoder of builds without libpng: the stb reader, given only files that
// CheckPng passed, and a reason for every failure.
#if !defined(TESSERA_HAVE_LIBPNG)
#include <cstring>
#include <new>

#include "cli/png-decoder.h"
#include "cli/stb-headers.h"
#include "cli/usage-error.h"

namespace tessera::cli {

host::RgbaPicture DecodePng(const std::string& name, const std::vector<std::uint8_t>& bytes,
                            const PngHeader& header) {
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                          &channels, host::kRgbaBytes);
  if (pixels == nullptr) {
    // stb leaves the reason unset for some corrupt data (a reserved deflate block type).
    const char* reason = stbi_failure_reason();
    if (reason != nullptr && std::strcmp(reason, "outofmem") == 0) throw std::bad_alloc();
    throw UsageError(name + ": the image data is corrupt" + (reason != nullptr ? std::string(" (") + reason + ")" : ""));
  }
  if (width != header.width || height != header.height) {
    stbi_image_free(pixels);
    throw UsageError(name + ": the image data does not match its header");
  }
  host::RgbaPicture picture;
  try {
    picture = host::RgbaPicture(width, height);
  } catch (...) {
    stbi_image_free(pixels);
    throw;
  }
  std::memcpy(picture.rgba.data(), pixels, picture.rgba.size());
  stbi_image_free(pixels);
  return picture;
}

}  // namespace tessera::cli
#endif
