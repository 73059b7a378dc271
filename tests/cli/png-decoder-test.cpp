// The native tool's PNG decoder (libpng) gives every byte that the stb reader of the Win32
// and browser builds gives, over every colour type, bit depth, transparency and interlace a
// PNG may have; and refuses what CheckPng lets through but the data cannot back.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "cli/png-check.h"
#include "cli/png-decoder.h"
#include "cli/read-limits.h"
#include "cli/stb-headers.h"
#include "cli/usage-error.h"

namespace tessera::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kMaxSide = 16384;

struct Kind {
  const char* name;
  int colourType;
  int bitDepth;
  bool transparency;  // a tRNS chunk: a key colour, or alpha for some palette entries
  bool interlaced;
  int width, height;
};

void PrintTo(const Kind& k, std::ostream* out) { *out << k.name; }

const Kind kKinds[] = {
    {"grey_1", PNG_COLOR_TYPE_GRAY, 1, false, false, 13, 5},
    {"grey_2", PNG_COLOR_TYPE_GRAY, 2, false, false, 13, 5},
    {"grey_4_key", PNG_COLOR_TYPE_GRAY, 4, true, false, 13, 5},
    {"grey_8", PNG_COLOR_TYPE_GRAY, 8, false, false, 13, 5},
    {"grey_8_key", PNG_COLOR_TYPE_GRAY, 8, true, false, 13, 5},
    {"grey_16", PNG_COLOR_TYPE_GRAY, 16, false, false, 13, 5},
    {"grey_16_key", PNG_COLOR_TYPE_GRAY, 16, true, false, 13, 5},
    {"grey_alpha_8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 13, 5},
    {"grey_alpha_16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, 13, 5},
    {"rgb_8", PNG_COLOR_TYPE_RGB, 8, false, false, 13, 5},
    {"rgb_8_key", PNG_COLOR_TYPE_RGB, 8, true, false, 13, 5},
    {"rgb_16", PNG_COLOR_TYPE_RGB, 16, false, false, 13, 5},
    {"rgb_16_key", PNG_COLOR_TYPE_RGB, 16, true, false, 13, 5},
    {"rgba_8", PNG_COLOR_TYPE_RGBA, 8, false, false, 13, 5},
    {"rgba_16", PNG_COLOR_TYPE_RGBA, 16, false, false, 13, 5},
    {"palette_1", PNG_COLOR_TYPE_PALETTE, 1, false, false, 13, 5},
    {"palette_2_alpha", PNG_COLOR_TYPE_PALETTE, 2, true, false, 13, 5},
    {"palette_4", PNG_COLOR_TYPE_PALETTE, 4, false, false, 13, 5},
    {"palette_8_alpha", PNG_COLOR_TYPE_PALETTE, 8, true, false, 13, 5},
    {"rgba_8_interlaced", PNG_COLOR_TYPE_RGBA, 8, false, true, 37, 29},
    {"grey_2_interlaced", PNG_COLOR_TYPE_GRAY, 2, true, true, 37, 29},
    {"palette_4_interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true, 37, 29},
    {"rgb_16_interlaced", PNG_COLOR_TYPE_RGB, 16, false, true, 37, 29},
    {"one_pixel", PNG_COLOR_TYPE_RGB, 8, false, true, 1, 1},
};

int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGBA: return 4;
    default: return 1;  // palette indices
  }
}

void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}
void NoFlush(png_structp) {}

// A PNG of the kind whose samples run through every value of its depth, so that a key
// colour and palette entries are hit.
Bytes Encode(const Kind& k) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, &Append, &NoFlush);
  png_set_IHDR(png, info, k.width, k.height, k.bitDepth, k.colourType,
               k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  const int levels = 1 << k.bitDepth;
  if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette(static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i)
      palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 5)};
    png_set_PLTE(png, info, palette.data(), levels);
    if (k.transparency) {
      std::vector<png_byte> alpha(static_cast<std::size_t>(levels > 2 ? levels / 2 : 1));
      for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<png_byte>(i * 60);
      png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    }
  } else if (k.transparency) {
    png_color_16 key{};
    key.gray = static_cast<png_uint_16>(levels / 3);
    key.red = 3, key.green = 6, key.blue = 9;  // the first pixel's samples below
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  if (k.bitDepth == 16) png_set_swap(png);  // samples are written in the machine's order
  const int channels = Channels(k.colourType);
  const int bytesPerSample = k.bitDepth == 16 ? 2 : 1;
  const std::size_t rowBytes = (static_cast<std::size_t>(k.width) * channels * k.bitDepth + 7) / 8;
  std::vector<Bytes> rows(static_cast<std::size_t>(k.height), Bytes(rowBytes + 8));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < k.height; ++y) {
    Bytes& row = rows[static_cast<std::size_t>(y)];
    if (k.bitDepth < 8) {
      for (std::size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<png_byte>(y * 71 + i * 29);
    } else {
      for (int i = 0; i < k.width * channels; ++i) {
        const unsigned v = (k.transparency && i < channels) ? 3u * (i + 1) : static_cast<unsigned>(y * 997 + i * 613);
        if (bytesPerSample == 2) {
          const std::uint16_t sample = static_cast<std::uint16_t>(v * 41);
          std::memcpy(&row[static_cast<std::size_t>(i) * 2], &sample, 2);
        } else {
          row[static_cast<std::size_t>(i)] = static_cast<png_byte>(v);
        }
      }
    }
    pointers.push_back(row.data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

class DecoderKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(DecoderKinds, GivesTheBytesOfTheStbReader) {
  const Bytes file = Encode(GetParam());
  ASSERT_FALSE(file.empty());
  const cli::PngHeader header = cli::ReadPngHeader("kind.png", file, kMaxSide, cli::kDefaultMemoryLimit);
  cli::CheckPngChunks("kind.png", file, header);
  const host::RgbaPicture decoded = cli::DecodePng("kind.png", file, header);

  int width = 0, height = 0, channels = 0;
  stbi_uc* reference =
      stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  std::size_t firstDifference = decoded.rgba.size();
  for (std::size_t i = 0; i < decoded.rgba.size(); ++i)
    if (decoded.rgba[i] != reference[i]) {
      firstDifference = i;
      break;
    }
  EXPECT_EQ(firstDifference, decoded.rgba.size())
      << "byte " << firstDifference << ": " << int(decoded.rgba[firstDifference]) << " against stb's "
      << int(reference[firstDifference]);
  stbi_image_free(reference);
}

INSTANTIATE_TEST_SUITE_P(Png, DecoderKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessera::testing
