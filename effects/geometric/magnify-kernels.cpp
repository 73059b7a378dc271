#include "effects/geometric/magnify-kernels.h"

#include <cstring>
#include <utility>
#include <type_traits>

#include "compositing/bilinear.h"
#include "compositing/kernel-dispatch.h"
#include "compositing/pixel-formats.h"
#include "compositing/resample-dispatch.h"
#include "compositing/resample-spans.h"
#include "compositing/views-meet.h"
#include "effects/geometric/bilinear-lanes.h"
#include "effects/geometric/lens-windows.h"
#include "effects/geometric/source-palette-lanes.h"
#include "interface/palette-lookup.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr int kPositionShift = 8;  // sample positions in 1/256 pixel

// The top rows and steps both lens walks read; false when a part has no memory.
struct LensRows {
  std::uint8_t* destinationTop = nullptr;
  const std::uint8_t* alphaTop = nullptr;
  std::ptrdiff_t right = 0, down = 0;  // the colour view's pixel and row steps
  std::ptrdiff_t dPixel = 0, aPixel = 0;

  bool Start(const LensFrame& f, const LensPart& part) {
    ErrorCode error = kOk;
    destinationTop = part.destination->TopRow(&error);
    if (error != kOk || destinationTop == nullptr) return false;
    alphaTop = part.alpha->TopRow(&error);
    if (error != kOk || alphaTop == nullptr) return false;
    right = f.colour->bytesPerPixel;
    down = f.colour->negRowBytes;
    dPixel = part.destination->bytesPerPixel;
    aPixel = part.alpha->bytesPerPixel;
    return true;
  }
};

// u = (x - cx) * stepX and v = (y - cy) * stepY; the sample is the anchor moved by u >> 8
// columns and v >> 8 rows, its fractions u & 255 and v & 255. The caller keeps every
// sample (and with kInterpolate its right and lower neighbours) inside the colour view.
template <class Dst, class Src, bool kInterpolate, bool kCopy>
void DrawLensPart(const LensFrame& f, const LensPart& part) {
  NoteKernelTier(KernelTierKind::kPlain);
  LensRows rows;
  if (!rows.Start(f, part)) return;
  const Rect& b = part.destination->bounds;
  const std::int32_t firstColumn = part.rightToLeft ? b.width - 1 : 0;
  const std::int32_t columnStep = part.rightToLeft ? -1 : 1;

  for (std::int32_t j = 0; j < b.height; ++j) {
    const std::int32_t row = part.bottomToTop ? b.height - 1 - j : j;
    const std::int32_t v = Mul32(Sub32(Add32(b.top, row), f.cy), f.stepY);
    const std::uint8_t* colourRow =
        f.colourTop + static_cast<std::ptrdiff_t>(Add32(f.anchor.v, v >> kPositionShift)) * rows.down;
    std::uint8_t* dRow = rows.destinationTop + static_cast<std::ptrdiff_t>(row) * part.destination->negRowBytes;
    const std::uint8_t* aRow = rows.alphaTop + static_cast<std::ptrdiff_t>(row) * part.alpha->negRowBytes;
    for (std::int32_t i = 0, column = firstColumn; i < b.width; ++i, column += columnStep) {
      const std::int32_t a = aRow[column * rows.aPixel];
      if (a <= f.transparentThreshold) continue;
      const std::int32_t u = Mul32(Sub32(Add32(b.left, column), f.cx), f.stepX);
      const std::uint8_t* p =
          colourRow + static_cast<std::ptrdiff_t>(Add32(f.anchor.h, u >> kPositionShift)) * rows.right;
      const Rgb c =
          SampleColour<Src, kInterpolate>(p, rows.right, rows.down, u & kFractionMask, v & kFractionMask, f.palette);
      std::uint8_t* d = dRow + column * rows.dPixel;
      if constexpr (kCopy) {
        StoreBytes(d, c);
      } else {
        CompositeThresholded<Dst>(d, c, a, f.blendLevel, f.opaqueThreshold, f.transparentThreshold, f.palette);
      }
    }
  }
}

// Strips of kLensStripColumns columns (lens-windows.h) are walked row by row, so rows
// stream through memory.

// The next row of a strip, whose bytes of a span are asked for while the span is drawn:
// its destination and alpha rows (no destination: there is no next row), and the colour
// row it samples when that is not the row this one sampled (none), with the row below it
// for bilinear samples (down 0: none).
constexpr std::ptrdiff_t kPageBytes = 4096;  // the smallest page of the processors the module runs on
// Pixels of a plain strip row drawn by one call (a multiple of kSpanPixels).
constexpr std::int32_t kLensRunPixels = 4 * kSpanPixels;

struct NextLensRow {
  const std::uint8_t* destination;
  std::ptrdiff_t dPixel;
  const std::uint8_t* alpha;
  std::ptrdiff_t aPixel;
  const std::uint8_t* colour;
  std::ptrdiff_t right, down;

  // first, last: the byte offsets of the span's first and last samples in their row. Out
  // of line, one copy for every kernel (inlined, the asks grew each kernel by 3 KB); the
  // empty volatile statement keeps the compiler from dropping the calls of a function it
  // would otherwise find without effect.
  [[gnu::noinline]] void Ask(std::int32_t x, std::int32_t n, std::ptrdiff_t first, std::ptrdiff_t last) const {
    asm volatile("");
    if (destination == nullptr) return;
    PrefetchBytes(destination + x * dPixel, n * dPixel, true);
    PrefetchBytes(alpha + x * aPixel, n * aPixel, false);
    if (colour == nullptr) return;
    // Offsets grow with the column: the span's samples lie between its first and last.
    const std::ptrdiff_t from = first, bytes = last + right - first;
    PrefetchBytes(colour + from, bytes, false);
    if (down != 0) PrefetchBytes(colour + down + from, bytes + right, false);
  }
};

// A bilinear row one source row on from the last sampled one shares a pair of neighbours
// with it: `down` (the next row lower in the colour view), the old lower pair becomes the
// new upper one, else the other way round.
inline void SlideQuads(BilinearQuads& q, bool down, std::int32_t n) {
  const std::size_t bytes = static_cast<std::size_t>(n) * kLaneBytes;
  std::memcpy(down ? q.p00 : q.p01, down ? q.p01 : q.p00, bytes);
  std::memcpy(down ? q.p10 : q.p11, down ? q.p11 : q.p10, bytes);
}

// The lens in spans: each strip of columns, in the quadrant's walking order, has its
// columns' source offsets and fractions computed once and shared by all its rows; per row
// only the source row and its fraction change. Each span of a row is sampled into lanes,
// then composited by its own alpha through the resample sink. A colour view that shares the
// destination's pixels is still read before it is overwritten: strips, rows and spans keep
// the quadrant's order, and a span is wholly read before any of it is written. Magnified
// rows repeat their source row: a row whose source row is the previous row's reuses its
// lanes (or, interpolating, its neighbours' lanes, blended by the row's own fraction),
// unless the colour view's rows meet the destination's. While a span is drawn, the bytes
// the same columns of the next row will read and write are asked for: a strip's rows lie a
// row's width apart, and the processor's own prefetching does not follow such a walk (at a
// 4096 square a frame took twice as long without).
template <class Dst, class Src, bool kInterpolate, bool kCopy>
void DrawLensSpans(const LensFrame& f, const LensPart& part) {
  LensRows rows;
  if (!rows.Start(f, part)) return;
  // A bilinear sample's lower neighbour may lie in the row being written; pixel by pixel
  // some of those neighbours are read after their own pixel was written, so a colour view
  // that meets the destination is drawn by the per-pixel kernel, whose order that is.
  if constexpr (kInterpolate) {
    if (RowsMeet(*f.colour, f.colourTop, *part.destination, rows.destinationTop))
      return DrawLensPart<Dst, Src, kInterpolate, kCopy>(f, part);
  }
  const Rect& b = part.destination->bounds;
  // Copies write every pixel above the transparent threshold unblended: opaque at any alpha.
  ResampleSink<Dst> sink(part.destination->bytesPerPixel, f.palette, kCopy ? kOpaqueLevel : f.blendLevel,
                         kCopy ? 0 : f.opaqueThreshold, f.transparentThreshold);
  std::ptrdiff_t column[kLensStripColumns];
  std::uint16_t tx[kInterpolate ? kLensStripColumns : 1];
  // Without interpolation a strip row's samples, kept for the next row of the same source row.
  alignas(32) Lane colour[kInterpolate ? kSpanPixels : kLensStripColumns];
  std::uint8_t coverage[kSpanPixels];
  // With interpolation each span's neighbours, kept for the next row of the same source row.
  BilinearQuads quads[kInterpolate ? kLensStripColumns / kSpanPixels : 1];
  [[maybe_unused]] constexpr std::int32_t kWordBytes = 2;
  std::uint16_t words[kSpanPixels];  // 5-5-5 samples before they become lanes
  std::uint8_t indices[kSpanPixels];  // and indices
  // With interpolation, a span's four neighbours as 5-5-5 words or indices, before they
  // become lanes.
  constexpr bool kQuadSamples =
      kInterpolate && (std::is_same_v<Src, Source555> || std::is_same_v<Src, SourcePal8>);
  std::uint8_t quadSamples[kQuadSamples ? kQuadCorners : 1][kSpanPixels * Src::kPixelBytes];
  // 5-5-5 words onto words: a strip row's samples as the source holds them, composited
  // without lanes and kept for the next row of the same source row.
  constexpr bool kOwnForm = !kInterpolate && ResampleSink<Dst>::template kOwnFormSamples<Src>;
  constexpr std::int32_t kSampleBytes = Src::kPixelBytes;
  std::uint8_t samples[kOwnForm ? kLensStripColumns * kSampleBytes : 1];
  const bool ownForm = kOwnForm && sink.SamplesInOnePass() && rows.right == kSampleBytes;
  std::uint16_t rowFractions[kInterpolate ? kSpanPixels : 1];  // the row's fraction, once per pixel
  LensWindows windows;
  const LaneIsa isa = BestLaneIsa();
  const auto walk = [&](std::int32_t count, std::int32_t step, std::int32_t i) {
    return step > 0 ? i : count - 1 - i;
  };
  const std::int32_t strips = b.width / kLensStripColumns + (b.width % kLensStripColumns != 0 ? 1 : 0);
  const bool reusable = !RowsMeet(*f.colour, f.colourTop, *part.destination, rows.destinationTop);
  const SourcePaletteLanes<Src> palette(f.palette);
  const std::ptrdiff_t dDown = part.destination->negRowBytes, aDown = part.alpha->negRowBytes;
  // Rows shorter than a page the processor's own prefetching follows: no asks, which would
  // only cost (16-bit at a 1024 square: 1.40 ns a pixel with them, 1.34 without).
  const bool asking = (dDown < 0 ? -dDown : dDown) >= kPageBytes;
  WithLaneReader<Src>(static_cast<std::int32_t>(rows.right), palette.table, [&](const auto& read) {
    // Four-byte pixels read as they are may be read a window at a time.
    constexpr bool kFourBytes = std::is_same_v<std::decay_t<decltype(read)>, LaneOfFourBytes>;
    // So may words and indices, kept as they are.
    constexpr bool kNarrowWindows = std::is_same_v<Src, Source555> || std::is_same_v<Src, SourcePal8>;
    const bool windowsFit = (kFourBytes && isa == LaneIsa::kAvx2 && rows.right == kLaneBytes) ||
                            (kNarrowWindows && isa == LaneIsa::kAvx2 && rows.right == kSampleBytes);
    const std::ptrdiff_t colourRowBytes = static_cast<std::ptrdiff_t>(f.colour->bounds.width) * rows.right;
    for (std::int32_t s = 0; s < strips; ++s) {
      const std::int32_t x0 = walk(strips, part.rightToLeft ? -1 : 1, s) * kLensStripColumns;
      const std::int32_t width = b.width - x0 < kLensStripColumns ? b.width - x0 : kLensStripColumns;
      for (std::int32_t i = 0; i < width; ++i) {
        const std::int32_t u = Mul32(Sub32(Add32(b.left, x0 + i), f.cx), f.stepX);
        column[i] = static_cast<std::ptrdiff_t>(Add32(f.anchor.h, u >> kPositionShift)) * rows.right;
        if constexpr (kInterpolate) tx[i] = static_cast<std::uint16_t>(u & kFractionMask);
      }
      if (windowsFit) windows.Plan(column, width, colourRowBytes, kInterpolate, rows.right);
      const bool windowed = windowsFit && windows.any;
      // Plain windowed samples go from their windows straight into the blend, every row
      // (a window costs what a reload of kept lanes would), unless a row may read what an
      // earlier span wrote.
      const lanes::AlphaRule* fused = kFourBytes && !kInterpolate && windowed && reusable ? sink.InPlaceRule() : nullptr;
      const std::int32_t spans = width / kSpanPixels + (width % kSpanPixels != 0 ? 1 : 0);
      const std::uint8_t* sampledRow = nullptr;  // the source row whose lanes `colour` holds
      const auto sourceRow = [&](std::int32_t row) {
        const std::int32_t v = Mul32(Sub32(Add32(b.top, row), f.cy), f.stepY);
        return f.colourTop + static_cast<std::ptrdiff_t>(Add32(f.anchor.v, v >> kPositionShift)) * rows.down;
      };
      for (std::int32_t j = 0; j < b.height; ++j) {
        const std::int32_t row = walk(b.height, part.bottomToTop ? -1 : 1, j);
        const std::int32_t v = Mul32(Sub32(Add32(b.top, row), f.cy), f.stepY);
        const std::uint8_t* colourRow = sourceRow(row);
        // The next row's bytes, asked for while this row is drawn; none after the last.
        const std::int32_t nextRow = j + 1 < b.height ? walk(b.height, part.bottomToTop ? -1 : 1, j + 1) : row;
        const std::ptrdiff_t toNext = nextRow - row;
        const std::uint8_t* nextColourRow = sourceRow(nextRow);
        const bool fetchColour = toNext != 0 && (!reusable || nextColourRow != colourRow);
        const std::int32_t ty = v & kFractionMask;
        if constexpr (kInterpolate)
          for (std::int32_t i = 0; i < kSpanPixels; ++i) rowFractions[i] = static_cast<std::uint16_t>(ty);
        std::uint8_t* dRow = rows.destinationTop + static_cast<std::ptrdiff_t>(row) * dDown;
        const std::uint8_t* aRow = rows.alphaTop + static_cast<std::ptrdiff_t>(row) * aDown;
        const NextLensRow next{toNext != 0 && asking ? dRow + toNext * dDown : nullptr, rows.dPixel, aRow + toNext * aDown,
                               rows.aPixel, fetchColour ? nextColourRow : nullptr, rows.right,
                               kInterpolate ? rows.down : 0};
        const bool resample = !reusable || colourRow != sampledRow;
        // A bilinear row one source row on from the sampled one shares a pair of
        // neighbours with it: the old lower pair is the new upper one (walking up, the
        // other way round), and only the other pair is read.
        const std::ptrdiff_t slide = reusable && sampledRow != nullptr ? colourRow - sampledRow : 0;
        const bool slideDown = resample && slide == rows.down, slideUp = resample && slide == -rows.down;
        sampledRow = colourRow;
        // Plain samples of n columns from `first` on, into the strip row's samples or lanes.
        const auto sample = [&](std::int32_t first, std::int32_t n) {
          // Words and indices gathered as the source holds them, a window at a time where
          // one fits.
          const auto gather = [&](std::uint8_t* out) {
            ReadLensSampleWindows(windowed ? isa : LaneIsa::kScalar, windows, first, colourRow, rows.down,
                                  column + first, n, kSampleBytes, &out, 1);
          };
          if (ownForm) return gather(samples + first * kSampleBytes);
          Lane* lanes = colour + first;
          if constexpr (std::is_same_v<Src, SourcePal8>) {
            gather(indices);
            lanes::FromIndices(isa, indices, SourcePal8::kPixelBytes, palette.table, reinterpret_cast<std::uint8_t*>(lanes),
                               n);
          } else if constexpr (std::is_same_v<Src, Source555>) {
            // Words gathered as they are and widened in vector code: widening each one as
            // it is read holds more values than the 32-bit build has registers for.
            gather(reinterpret_cast<std::uint8_t*>(words));
            lanes::From555(isa, reinterpret_cast<const std::uint8_t*>(words), kWordBytes,
                           reinterpret_cast<std::uint8_t*>(lanes), n);
          } else if (windowed) {
            ReadLensWindows(isa, windows, first, colourRow, column + first, n, lanes);
          } else {
            for (std::int32_t i = 0; i < n; ++i) lanes[i] = read(colourRow + column[first + i]);
          }
        };
        if (!kInterpolate && reusable && rows.aPixel == 1) {
          // The strip row in runs of kLensRunPixels, a call and an ask each: a call and an
          // ask per span cost a 256 square a sixth of its time, one ask for a whole row
          // of a 4096 square a tenth. A run is wholly read before any of it is written only
          // where no row is the colour view's.
          for (std::int32_t first = 0; first < width; first += kLensRunPixels) {
            const std::int32_t n = width - first < kLensRunPixels ? width - first : kLensRunPixels;
            const std::int32_t x = x0 + first;
            if (next.destination != nullptr) next.Ask(x, n, column[first], column[first + n - 1]);
            std::uint8_t* d = dRow + x * rows.dPixel;
            const std::uint8_t* a = aRow + x;
            if (fused != nullptr) {
              BlendLensWindows(isa, windows, first, colourRow, column + first, *fused, d, a, n);
              continue;
            }
            if (resample)
              for (std::int32_t at = first; at < first + n; at += kSpanPixels)
                sample(at, first + n - at < kSpanPixels ? first + n - at : kSpanPixels);
            if (ownForm) {
              sink.CompositeSamples(d, samples + first * kSampleBytes, a, n);
            } else {
              sink.CompositeRun(d, colour + first, a, n);
            }
          }
          continue;
        }
        for (std::int32_t k = 0; k < spans; ++k) {
          const std::int32_t first = walk(spans, part.rightToLeft ? -1 : 1, k) * kSpanPixels;
          const std::int32_t n = width - first < kSpanPixels ? width - first : kSpanPixels;
          Lane* lanes = kInterpolate ? colour : colour + first;
          if constexpr (kInterpolate) {
            BilinearQuads& q = quads[first / kSpanPixels];
            if (resample && kQuadSamples) {
              // The neighbours gathered as the source holds them (a window at a time where
              // one fits), then made lanes in vector code: each made a lane as it was read
              // took over half of a 16-bit frame.
              std::uint8_t* corner[kQuadCorners];
              for (std::int32_t k = 0; k < kQuadCorners; ++k) corner[k] = quadSamples[k % std::size(quadSamples)];
              Lane* out[kQuadCorners] = {q.p00, q.p10, q.p01, q.p11};
              constexpr std::int32_t kPair = 2;  // corners a row holds: a sample and its right neighbour
              std::int32_t from = 0, to = kQuadCorners;  // the corners read
              if (slideDown || slideUp) {
                SlideQuads(q, slideDown, n);
                (slideDown ? from : to) = kPair;
              }
              ReadLensSampleWindows(windowed ? isa : LaneIsa::kScalar, windows, first,
                                    colourRow + (from == kPair ? rows.down : 0), rows.down, column + first, n,
                                    kSampleBytes, corner + from, to - from);
              for (std::int32_t k = from; k < to; ++k) {
                auto* lanesOut = reinterpret_cast<std::uint8_t*>(out[k]);
                if constexpr (std::is_same_v<Src, Source555>) {
                  lanes::From555(isa, corner[k], kWordBytes, lanesOut, n);
                } else {
                  lanes::FromIndices(isa, corner[k], SourcePal8::kPixelBytes, palette.table, lanesOut, n);
                }
              }
            } else if (resample && windowed) {
              // Four-byte pixels read all four neighbours afresh, one pass over both rows:
              // moving the shared pair over and reading the other in two passes ran 5-7 %
              // slower, windowed or not (the moves cost what the reads they spare do).
              ReadLensQuadWindows(isa, windows, first, colourRow, rows.down, column + first, n, q);
            } else if (resample) {
              for (std::int32_t i = 0; i < n; ++i) q.Gather(i, read, colourRow + column[first + i], rows.right, rows.down);
            }
            q.Blend(isa, tx + first, rowFractions, lanes, n);
          } else if (fused == nullptr && resample) {
            sample(first, n);
          }  // else the previous row's samples of this span are this row's, or the windows blend
          const std::int32_t x = x0 + first;
          if (next.destination != nullptr) next.Ask(x, n, column[first], column[first + n - 1]);
          const std::uint8_t* a = aRow + x * rows.aPixel;
          if (rows.aPixel != 1) {
            for (std::int32_t i = 0; i < n; ++i) coverage[i] = a[i * rows.aPixel];
            a = coverage;
          }
          if (fused != nullptr) {
            BlendLensWindows(isa, windows, first, colourRow, column + first, *fused, dRow + x * rows.dPixel, a, n);
          } else if (ownForm) {
            sink.CompositeSamples(dRow + x * rows.dPixel, samples + first * kSampleBytes, a, n);
          } else {
            sink.Composite(dRow + x * rows.dPixel, lanes, a, n);
          }
        }
      }
    }
  });
}

// The lens's rows: Magnify's formats are the resampling group's, each with and without the
// copy flag (format * 2 + copy).
constexpr std::int32_t kLensFormats = 2 * kResampleFormats;

// Beside the rows every resampling effect shares (compositing/resample-dispatch.h), a wide
// destination with the copy flag writes unblended bytes:
//   depth 24/32   colour 3+ bytes   the bytes
//   depth 8       colour index      the palette colour
//   depth 16      colour 5-5-5      the 5-bit channels
// and a wide colour on a wide destination of another depth, or of depth 8 or 16 with the
// copy flag, is blended bilinear whatever the frame's decision. Everything else draws
// nothing: a 24/32-bit destination with a narrow colour view (its pixels cannot be read as
// 3 bytes), and 8/16-bit wide destinations outside copy mode.
template <std::int32_t kLensFormat>
struct LensPairOf {
  static constexpr std::int32_t kFormat = kLensFormat / 2;
  static constexpr bool kCopyFlag = kLensFormat % 2 != 0;
  static constexpr DepthClass kDepth = DepthOfFormat(kFormat);
  static constexpr SourceKind kSource = SourceOfFormat(kFormat);
  static constexpr bool kWideSource = IsWideSource(kSource);
  static constexpr bool kWideDestination = DestOfFormat(kFormat) == DestKind::kWide;
  using Bytes8 = DestBytes<kFullPrecision>;
  using Wide8 = SourceBytes<kFullPrecision>;
  using Bilinear = std::conditional_t<kWideDestination && kWideSource && kDepth != DepthClass::kTrue &&
                                          (kCopyFlag || kDepth == DepthClass::kOther),
                                      PolicyPair<Bytes8, Wide8, false, true>, NoPair>;
  using Copied = std::conditional_t<
      kDepth == DepthClass::kTrue && kWideSource, PolicyPair<Bytes8, Wide8, true>,
      std::conditional_t<kDepth == DepthClass::kIndexed && kSource == SourceKind::kPal8,
                         PolicyPair<Bytes8, SourcePal8, true>,
                         std::conditional_t<kDepth == DepthClass::kPacked && kSource == SourceKind::k555,
                                            PolicyPair<DestBytes<kPackedPrecision>, Source555, true>, Bilinear>>>;
  using Shared = ResamplePair<kFormat>;
  using type = std::conditional_t<kWideDestination && kCopyFlag, Copied,
                                  std::conditional_t<std::is_void_v<typename Shared::Dst>, Bilinear, Shared>>;
};
template <std::int32_t kLensFormat>
using LensPair = typename LensPairOf<kLensFormat>::type;

struct LensKernels {
  using Kernel = LensKernel;
  template <class Dst, class Src, bool kInterpolate, KernelPath kPath, bool kCopy>
  static constexpr LensKernel Of() {
    return kPath == KernelPath::kPlain ? &DrawLensPart<Dst, Src, kInterpolate, kCopy>
                                       : &DrawLensSpans<Dst, Src, kInterpolate, kCopy>;
  }
};
constexpr auto kLensRows = ResampleTable<LensKernels, LensPair, kLensFormats>();
static_assert(KeysInOrder(kLensRows), "every key of the format list has its row");

}  // namespace

LensKernelRow SelectLensKernel(bool interpolate, bool copy, const PixelView& destination, const PixelView& colour,
                               const InversePalette* palette, KernelPath path) {
  const std::int32_t format = ResampleFormatOf(destination, colour);
  return ResampleRowOf(kLensRows, format < 0 ? format : 2 * format + (copy ? 1 : 0), interpolate, path, destination,
                       colour, palette);
}

}  // namespace tessera
