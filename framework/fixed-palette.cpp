/*
 * Writes the 256 entries through one running index: low statics at 0 to 9, the cube at 10 to 225,
 * greys at 226 to 245 and high statics at 246 to 255.
 */
#include "framework/fixed-palette.h"

namespace tessera {
namespace {

struct Entry {
  std::uint8_t r, g, b;
};

constexpr int kStaticHalf = 10;  // static colours at each end
constexpr Entry kLowStatics[kStaticHalf] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},
    {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
constexpr Entry kHighStatics[kStaticHalf] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
constexpr int kCubeSide = 6;
constexpr int kCubeStep = 51;  // 0, 51, ..., 255
// 256 - 20 - 216 leaves 20 greys, so the groups fill the table exactly.
constexpr int kGreyCount = kFixedPaletteEntries - 2 * kStaticHalf - kCubeSide * kCubeSide * kCubeSide;
// 256 / 22 = 11, so the greys run from 11 to 220 and miss black and white, which the statics hold.
constexpr int kGreyStep = 256 / (kGreyCount + 2);

void Put(std::uint8_t* entries, int index, Entry e) {
  std::uint8_t* p = entries + index * kFixedPaletteEntryBytes;
  p[0] = e.r;
  p[1] = e.g;
  p[2] = e.b;
  p[3] = 0;
}

}  // namespace

void FillFixedPalette(std::uint8_t entries[kFixedPaletteEntries * kFixedPaletteEntryBytes]) {
  int index = 0;
  for (const Entry& e : kLowStatics) Put(entries, index++, e);
  // Blue varies fastest: colour (r, g, b) of the cube lands at 10 + 36r + 6g + b, so (1, 0, 2) is
  // entry 48.
  for (int r = 0; r < kCubeSide; ++r)
    for (int g = 0; g < kCubeSide; ++g)
      for (int b = 0; b < kCubeSide; ++b)
        Put(entries, index++,
            {static_cast<std::uint8_t>(r * kCubeStep), static_cast<std::uint8_t>(g * kCubeStep),
             static_cast<std::uint8_t>(b * kCubeStep)});
  for (int k = 1; k <= kGreyCount; ++k) {
    const auto v = static_cast<std::uint8_t>(k * kGreyStep);
    Put(entries, index++, {v, v, v});
  }
  for (const Entry& e : kHighStatics) Put(entries, index++, e);
}

}  // namespace tessera
