#include "effects/pattern/mosaic-kernels.h"

#include <cstddef>

#include "interface/palette-lookup.h"

namespace tessera {
namespace {

// The families read no colour pixel: every colour comes from the sample entries.
template <int Bits>
struct UnreadSource {
  static constexpr int kBits = Bits;
  static Rgb Load(const std::uint8_t*, const InversePalette*) { return {}; }
};

// Replaces each pixel's colour by its block's entry. A block row's entries are made when
// the walk enters it; within a row the entry is unpacked again only when the block changes.
template <class Sample>
class MosaicRule {
 public:
  MosaicRule(const MosaicFrame& f, const InversePalette* palette) : f_(f), palette_(palette) {}

  void BeginRow(std::int32_t y) {
    const std::int32_t row = f_.top + y;
    if (y == 0 || StartsBlockRow(f_.grid, row)) FillSampleRow(row);
    nextBlock_ = 0;
  }

  typename Sample::Colour operator()(Rgb, std::int32_t x) {
    if (x >= nextBlock_) {
      const std::int64_t entry = (static_cast<std::int64_t>(x) + f_.span.phase) / f_.grid.blockWidth;
      current_ = Sample::Unpack(f_.entries[entry], palette_);
      nextBlock_ = (entry + 1) * f_.grid.blockWidth - f_.span.phase;  // first x of the next block
    }
    return current_;
  }

 private:
  void FillSampleRow(std::int32_t row) {
    const std::int32_t sampled = SampleRowOf(f_.grid, row, f_.offsetY, f_.colourHeight);
    const std::uint8_t* line = f_.colourTop - static_cast<std::ptrdiff_t>(sampled) * f_.colourRowBytes;
    ForEachSampleColumn(f_.grid, f_.span, f_.offsetX, f_.colourWidth, [&](std::int64_t entry, std::int32_t column) {
      f_.entries[entry] = Sample::Make(line + static_cast<std::ptrdiff_t>(column) * f_.colourPixelBytes, palette_);
    });
  }

  const MosaicFrame& f_;
  const InversePalette* palette_;
  std::int64_t nextBlock_ = 0;
  typename Sample::Colour current_{};
};

template <class Dst, class Sample>
void PerPixel(const KernelArgs& k, const MosaicFrame& f) {
  MosaicRule<Sample> rule(f, k.palette);
  PerPixelFamily<Dst, UnreadSource<Sample::kBits>>(k, rule);
}
template <class Dst, class Sample>
void WholeSprite(const KernelArgs& k, const MosaicFrame& f) {
  MosaicRule<Sample> rule(f, k.palette);
  WholeSpriteFamily<Dst, UnreadSource<Sample::kBits>>(k, rule);
}
template <class Sample>
void Copy(const KernelArgs& k, const MosaicFrame& f) {
  MosaicRule<Sample> rule(f, k.palette);
  CopyFamily<UnreadSource<Sample::kBits>>(k, rule);
}

constexpr std::int32_t kCopyDestinationBytes = 3;  // the copy family writes three bytes

struct KernelRow {
  std::int32_t key;
  Family family;
  MosaicKernel kernel;
  std::int32_t colourBytes;       // bytes of a colour pixel the sample reads
  std::int32_t destinationBytes;  // bytes of a destination pixel the kernel touches
  bool needsPalette;
  const char* familyName;
  const char* sample;
  const char* destination;
};

template <class Dst, class Sample>
constexpr KernelRow PerPixelRow(std::int32_t key) {
  return {key, Family::kPerPixel, &PerPixel<Dst, Sample>, Sample::kPixelBytes, Dst::kPixelBytes,
          Sample::kNeedsPalette || Dst::kNeedsPalette, "per_pixel", Sample::kName, Dst::kName};
}
template <class Dst, class Sample>
constexpr KernelRow WholeSpriteRow(std::int32_t key) {
  return {key, Family::kWholeSprite, &WholeSprite<Dst, Sample>, Sample::kPixelBytes, Dst::kPixelBytes,
          Sample::kNeedsPalette || Dst::kNeedsPalette, "whole_sprite", Sample::kName, Dst::kName};
}
template <class Sample>
constexpr KernelRow CopyRow(std::int32_t key) {
  return {key, Family::kCopy, &Copy<Sample>, Sample::kPixelBytes, kCopyDestinationBytes, Sample::kNeedsPalette,
          "copy", Sample::kName, "dst_wide"};
}

using SampleWide4Pal8 = SampleBytesIndexed<true>;
using SampleWide3Pal8 = SampleBytesIndexed<false>;
using DestWide = DestBytes<kFullPrecision>;

// The first row whose key and family match and whose byte sizes the views have is drawn.
// A 4-byte 0x88 colour gives its fourth byte as the index; a 3-byte one falls through to
// the nearest index of its colour. Wide destinations at depth 8 and 16 are drawn only by
// the copy family.
constexpr KernelRow kKernels[] = {
    PerPixelRow<DestPal8Sampled, SampleIndex>(0x08),
    WholeSpriteRow<DestPal8Sampled, SampleIndex>(0x08),
    PerPixelRow<Dest555, SampleWord>(0x10),
    WholeSpriteRow<Dest555, SampleWord>(0x10),
    PerPixelRow<DestPal8Sampled, SampleWide4Pal8>(0x88),
    WholeSpriteRow<DestPal8Sampled, SampleWide4Pal8>(0x88),
    PerPixelRow<DestPal8Sampled, SampleWide3Pal8>(0x88),
    WholeSpriteRow<DestPal8Sampled, SampleWide3Pal8>(0x88),
    PerPixelRow<Dest555, SamplePackedBytes>(0x90),
    WholeSpriteRow<Dest555, SamplePackedBytes>(0x90),
    PerPixelRow<DestWide, SampleBytes>(0xD8),
    WholeSpriteRow<DestWide, SampleBytes>(0xD8),
    PerPixelRow<DestWide, SampleBytes>(0xE0),
    WholeSpriteRow<DestWide, SampleBytes>(0xE0),
    CopyRow<SampleIndexColour>(0x48),
    CopyRow<SampleWordChannels>(0x50),
    CopyRow<SampleBytes>(0xC8),
    CopyRow<SampleBytes>(0xD0),
    CopyRow<SampleBytes>(0xD8),
    CopyRow<SampleBytes>(0xE0),
};

}  // namespace

MosaicKernelChoice SelectMosaicKernel(Family family, std::int32_t key, std::int32_t colourBytesPerPixel,
                                      std::int32_t destinationBytesPerPixel, const InversePalette* palette) {
  for (const KernelRow& row : kKernels) {
    if (row.key != key || row.family != family) continue;
    if (colourBytesPerPixel < row.colourBytes || destinationBytesPerPixel < row.destinationBytes) continue;
    if (row.needsPalette && !PaletteReady(palette)) return {};
    return {row.kernel, row.familyName, row.sample, row.destination};
  }
  return {};
}

}  // namespace tessera
