#include "effects/pattern/mosaic-kernels.h"

#include <cstddef>
#include <cstring>

#include "compositing/span-kernels.h"
#include "effects/pattern/mosaic-index-dest.h"
#include "effects/pattern/pass-through.h"
#include "interface/palette-lookup.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessera {
namespace {

// n copies of a sample row's pixel from p on. Four-byte pixels go four to a store: the
// plain loop, which -O2 leaves a pixel at a time, cost a tenth of a 32-bit frame.
template <int kBytes>
void FillRowPixels(std::uint8_t* p, const void* pixel, std::int32_t n) {
  std::int32_t x = 0;
#if defined(__SSE2__)
  if constexpr (kBytes == sizeof(std::int32_t)) {
    constexpr std::int32_t kPerStore = sizeof(__m128i) / kBytes;
    std::int32_t word = 0;
    std::memcpy(&word, pixel, kBytes);
    const __m128i copies = _mm_set1_epi32(word);
    for (; x + kPerStore <= n; x += kPerStore, p += sizeof(__m128i))
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), copies);
  }
#endif
  for (; x < n; ++x, p += kBytes) std::memcpy(p, pixel, kBytes);
}

// A colour part whose every row is the sample row: rows lie 0 bytes apart, so the walk
// comes back to the row's first pixel after each row.
struct SampleRowView : PixelView {
  SampleRowView(const Rect& part, std::int32_t pixelBytes, std::uint8_t* row)
      : PixelView(part.left, part.top, part.right, part.bottom) {
    bytesPerPixel = pixelBytes;
    rowBytes = 0;
    negRowBytes = 0;
    backStep = Neg32(Mul32(bounds.width, pixelBytes));
    rowPad = backStep;
    depth = 0;  // read only through the source policy, never by its depth
    SetBase(row);
  }
};

// Each pixel's colour is its block's sample, already in the sample row: the rule rebuilds
// the row when the walk enters a block row and passes its pixels on.
template <class Sample>
class MosaicRule : public PassThroughSpan {
 public:
  MosaicRule(const MosaicFrame& f, const InversePalette* palette) : f_(f), palette_(palette) {}

  void BeginRow(std::int32_t y) {
    const std::int32_t row = f_.top + y;
    if (y == 0 || StartsBlockRow(f_.grid, row)) FillSampleRow(row);
  }

  // The plain walkers' colour (blend levels outside 0..255): what the row source read of
  // pixel x of the sample row.
  typename Sample::Colour operator()(Rgb c, std::int32_t x) const {
    return Sample::ColourAt(c, f_.row + static_cast<std::ptrdiff_t>(x) * Sample::kRowBytes);
  }

 private:
  // Entry k shows in the span's columns k * blockWidth - phase up to the next block's first.
  // The row's address and bounds are copied out first: the row's bytes may alias anything.
  void FillSampleRow(std::int32_t row) const {
    const std::int32_t sampled = SampleRowOf(f_.grid, row, f_.offsetY, f_.colourHeight);
    const std::uint8_t* line = f_.colourTop - static_cast<std::ptrdiff_t>(sampled) * f_.colourRowBytes;
    std::uint8_t* const out = f_.row;
    const std::int64_t bw = f_.grid.blockWidth, phase = f_.span.phase, width = f_.span.width;
    const std::int32_t pixelBytes = f_.colourPixelBytes;
    const InversePalette* const palette = palette_;
    ForEachSampleColumn(f_.grid, f_.span, f_.offsetX, f_.colourWidth, [=](std::int64_t entry, std::int32_t column) {
      const SampleEntry e = Sample::Make(line + static_cast<std::ptrdiff_t>(column) * pixelBytes, palette);
      const SampleEntry pixel = Sample::RowPixel(e, palette);
      const std::int64_t first = entry * bw - phase;
      // Both ends lie in 0 .. width, so the pixel loop counts in 32 bits (also on Win32).
      const auto from = static_cast<std::int32_t>(first < 0 ? 0 : first);
      const auto end = static_cast<std::int32_t>(first + bw < width ? first + bw : width);
      if (end > from)
        FillRowPixels<Sample::kRowBytes>(out + static_cast<std::ptrdiff_t>(from) * Sample::kRowBytes, &pixel,
                                         end - from);
    });
  }

  const MosaicFrame& f_;
  const InversePalette* palette_;
};

// The parts with the sample row as the colour part.
struct SampledArgs {
  SampledArgs(const KernelArgs& k, const MosaicFrame& f, std::int32_t rowBytes)
      : row(k.colour->bounds, rowBytes, f.row), args(k) {
    args.colour = &row;
  }
  SampleRowView row;
  KernelArgs args;
};

template <class Dst, class Sample>
void PerPixel(const KernelArgs& k, const MosaicFrame& f) {
  MosaicRule<Sample> rule(f, k.palette);
  const SampledArgs sampled(k, f, Sample::kRowBytes);
  SpanPerPixelFamily<Dst, typename Sample::Source>(sampled.args, rule);
}
template <class Dst, class Sample>
void WholeSprite(const KernelArgs& k, const MosaicFrame& f) {
  MosaicRule<Sample> rule(f, k.palette);
  const SampledArgs sampled(k, f, Sample::kRowBytes);
  SpanWholeSpriteFamily<Dst, typename Sample::Source>(sampled.args, rule);
}
template <class Sample>
void Copy(const KernelArgs& k, const MosaicFrame& f) {
  MosaicRule<Sample> rule(f, k.palette);
  const SampledArgs sampled(k, f, Sample::kRowBytes);
  PassThroughCopy<typename Sample::Source>(sampled.args, rule);
}

constexpr std::int32_t kCopyDestinationBytes = 3;  // the copy family writes three bytes

using Row = MosaicKernelRow;

// A row's key: the family above the format key's bits.
constexpr int kFamilyKeyShift = 8;
constexpr std::int32_t MosaicKey(Family family, std::int32_t key) {
  return static_cast<std::int32_t>(family) << kFamilyKeyShift | key;
}

template <class Dst, class Sample>
constexpr Row PerPixelRow(std::int32_t key) {
  static_assert(kSpanKernel<Dst, typename Sample::Source, MosaicRule<Sample>>, "drawn by the span walkers");
  return PolicyRow<MosaicKernel, Dst, Sample>(MosaicKey(Family::kPerPixel, key), &PerPixel<Dst, Sample>,
                                              RowName<Family::kPerPixel, Dst, Sample>::kText.data());
}
template <class Dst, class Sample>
constexpr Row WholeSpriteRow(std::int32_t key) {
  return PolicyRow<MosaicKernel, Dst, Sample>(MosaicKey(Family::kWholeSprite, key), &WholeSprite<Dst, Sample>,
                                              RowName<Family::kWholeSprite, Dst, Sample>::kText.data());
}
template <class Sample>
constexpr Row CopyRow(std::int32_t key) {
  using Dst = DestBytes<Sample::kBits>;
  static_assert(kSpanKernel<Dst, typename Sample::Source, MosaicRule<Sample>>, "drawn by the span walkers");
  static_assert(Dst::kPixelBytes == kCopyDestinationBytes, "the copy family writes three bytes");
  return PolicyRow<MosaicKernel, Dst, Sample>(MosaicKey(Family::kCopy, key), &Copy<Sample>,
                                              RowName<Family::kCopy, Dst, Sample>::kText.data());
}

using SampleWide4Pal8 = SampleBytesIndexed<true>;
using SampleWide3Pal8 = SampleBytesIndexed<false>;
using DestWide = DestBytes<kFullPrecision>;

// The first row whose key and family match and whose byte sizes the views have is drawn.
// A 4-byte 0x88 colour gives its fourth byte as the index; a 3-byte one falls through to
// the nearest index of its colour. Wide destinations at depth 8 and 16 are drawn only by
// the copy family.
constexpr Row kKernels[] = {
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

MosaicKernelRow SelectMosaicKernel(Family family, std::int32_t key, std::int32_t colourBytesPerPixel,
                                   std::int32_t destinationBytesPerPixel, const InversePalette* palette) {
  for (const Row& row : kKernels) {
    if (row.key != MosaicKey(family, key)) continue;
    if (colourBytesPerPixel < row.colourBytes || destinationBytesPerPixel < row.destinationBytes) continue;
    return row.Fits(colourBytesPerPixel, destinationBytesPerPixel, palette) ? row : Row{};
  }
  return {};
}

}  // namespace tessera
