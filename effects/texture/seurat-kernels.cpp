#include "effects/texture/seurat-kernels.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "compositing/kernel-dispatch.h"
#include "compositing/kernel-families.h"
#include "compositing/pixel-formats.h"
#include "compositing/views-meet.h"
#include "effects/texture/plasma-row.h"
#include "effects/texture/seurat-dot-lanes.h"
#include "effects/texture/seurat-dot-pen.h"
#include "interface/palette-lookup.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessera {
namespace {

constexpr std::uint8_t kDotCoverage = 255;
constexpr std::int32_t kAlphaTop = 255;     // no alpha byte lies above it
constexpr std::int32_t kCarrierBatch = 16;  // alpha bytes tested at once

#if defined(__SSE2__)
constexpr int kListedAtOnce = 4;  // more than 4 of 16 columns carry a dot but rarely
constexpr std::uint32_t kBatchEnd = 1u << kCarrierBatch;

// The set bits of a 16-bit mask, by adding neighbouring counts (no library call where the
// processor has no count instruction).
inline std::int32_t CountBits16(std::uint32_t v) {
  v = v - ((v >> 1) & 0x5555u);                 // counts of bit pairs
  v = (v & 0x3333u) + ((v >> 2) & 0x3333u);     // of nibbles
  v = (v + (v >> 4)) & 0x0f0fu;                 // of bytes
  return static_cast<std::int32_t>((v + (v >> 8)) & 0x1fu);
}
#endif

// Calls carrier(x) for every column x of the row, left to right, whose pixel is above the
// transparent threshold (above = a > transparent) and where a layer shows a set cell (any:
// the row's entries, plasma-row.h). a holds one alpha byte every aStep bytes.
//
// The columns of a period are listed first and painted after: listing them without a
// branch per column keeps the processor's guesses right at any density of dots.
template <class Carrier>
void ForDotCarriers(const std::uint8_t* any, const std::uint8_t* a, std::int32_t aStep, std::int32_t transparent,
                    std::int32_t width, Carrier&& carrier) {
  if (transparent >= kAlphaTop) return;
  std::int32_t listed[kPlasmaMapWidth + kCarrierBatch];
  // Every period of the row reads the entries from 0.
  for (std::int32_t start = 0; start < width; start += kPlasmaMapWidth) {
    const std::int32_t n = width - start < kPlasmaMapWidth ? width - start : kPlasmaMapWidth;
    const std::uint8_t* alpha = a + static_cast<std::ptrdiff_t>(start) * aStep;
    std::int32_t count = 0;
    std::int32_t i = 0;
#if defined(__SSE2__)
    if (aStep == 1) {
      // a > transparent is a >= transparent + 1: max(a, bound) == a, unsigned.
      const __m128i bound = _mm_set1_epi8(static_cast<char>(transparent < 0 ? 0 : transparent + 1));
      const __m128i zero = _mm_setzero_si128();
      for (; i + kCarrierBatch <= n; i += kCarrierBatch) {
        const __m128i set = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(any + i)), zero);
        const __m128i av = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        const __m128i above = _mm_cmpeq_epi8(_mm_max_epu8(av, bound), av);
        auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(set, above)));
        const std::int32_t found = CountBits16(bits);
        // The first few unconditionally (entries past `found` are written over later).
        std::int32_t* out = listed + count;
        for (int k = 0; k < kListedAtOnce; ++k, bits &= bits - 1) out[k] = i + __builtin_ctz(bits | kBatchEnd);
        for (int k = kListedAtOnce; bits != 0; ++k, bits &= bits - 1) out[k] = i + __builtin_ctz(bits);
        count += found;
      }
    }
#endif
    for (; i < n; ++i) {
      listed[count] = i;
      count += any[i] != 0 && alpha[static_cast<std::ptrdiff_t>(i) * aStep] > transparent ? 1 : 0;
    }
    for (std::int32_t k = 0; k < count; ++k) carrier(start + listed[k]);
  }
}

// The shape needs no bounds tests: the parts were cut from an update rectangle shrunk by the
// shape's reach, so every dot pixel lies inside the rectangle the host passed. Dots are
// painted in the order of their pixels, so that a later dot covers an earlier one.
template <class Dst, class Src, bool kMarksAlphaPlane, const DotShape& kShape, PenRows kRows>
void PaintShapes(const DotArgs& k, PartWalk& w, std::uint8_t* marks) {
  PlasmaTexture& t = *k.texture;
  // Packed rows step by the pixel's own size: a constant, which folds each run's column into
  // its address and leaves the 32-bit build's registers to the row step and the pen.
  const std::int32_t dStep = kRows == PenRows::kPacked ? Dst::kPixelBytes : w.dStep;
  const std::int32_t dRow = k.destination->negRowBytes;
  std::int32_t marksStep = 0, marksBack = 0, marksRow = 0;
  if constexpr (kMarksAlphaPlane) {
    marksStep = k.alphaPlane->bytesPerPixel;
    marksBack = k.alphaPlane->backStep;
    marksRow = k.alphaPlane->negRowBytes;
  }
  PlacePlasmaLayers(t.layers, t.cos, *k.alpha);
  PlasmaRowCache rows(t.layers, t.rows, w.width);
  const auto gather = [&t](std::uint8_t* any, std::int32_t length) { PlasmaRowAny(t.layers, t.cells, length, any); };
  for (std::int32_t y = 0; y < w.height; ++y) {
    const std::uint8_t* any = rows.Row(y, gather);
    std::uint8_t* const dRowStart = w.d;
    const std::uint8_t* const cRowStart = w.c;
    std::uint8_t* const marksRowStart = marks;
    ForDotCarriers(any, w.a, w.aStep, k.transparentThreshold, w.width, [=](std::int32_t x) {
      const DotPen<Dst::kPixelBytes, kRows> pen(
          StoredForm<Dst>(Src::Load(cRowStart + static_cast<std::ptrdiff_t>(x) * w.cStep, k.palette), k.palette));
      std::uint8_t* const d = dRowStart + static_cast<std::ptrdiff_t>(x) * dStep;
      std::uint8_t* const m = marksRowStart + static_cast<std::ptrdiff_t>(x) * marksStep;
      ForDotRuns<kShape>([&](auto h, auto v, auto length) {
        pen.template Run<decltype(length)::value>(d + static_cast<std::ptrdiff_t>(decltype(h)::value) * dStep +
                                                      static_cast<std::ptrdiff_t>(decltype(v)::value) * dRow,
                                                  dStep);
        if constexpr (kMarksAlphaPlane)
          MarkRun<decltype(length)::value>(m + static_cast<std::ptrdiff_t>(decltype(h)::value) * marksStep +
                                               static_cast<std::ptrdiff_t>(decltype(v)::value) * marksRow,
                                           marksStep, kDotCoverage);
      });
    });
    w.Advance(w.width);
    w.NextRow();
    if constexpr (kMarksAlphaPlane) marks += static_cast<std::ptrdiff_t>(w.width) * marksStep + marksBack;
  }
}

template <class Dst, class Src, bool kMarksAlphaPlane, PenRows kRows>
void PaintWithRows(const DotArgs& k, PartWalk& w, std::uint8_t* marks) {
  if (k.shape == &kSingleDot) return PaintShapes<Dst, Src, kMarksAlphaPlane, kSingleDot, kRows>(k, w, marks);
  if (k.shape == &kSquareDot) return PaintShapes<Dst, Src, kMarksAlphaPlane, kSquareDot, kRows>(k, w, marks);
  if (k.shape == &kRoundDot) return PaintShapes<Dst, Src, kMarksAlphaPlane, kRoundDot, kRows>(k, w, marks);
}

template <const DotShape& kShape>
void PaintLaneRows(const DotLaneFrame& f) {
  NoteKernelTier(KernelTierKind::kOnePass, BestLaneIsa());
  lanes::ForLaneIsa(BestLaneIsa(), [&f](auto ops) TESSERA_LANE_LAMBDA { PaintDotLanes<kShape>(ops, f); });
}

// Rows of 4-byte pixels drawn a row at a time where the frame allows: a row of lanes, 4-byte
// colour pixels, alpha bytes side by side, and no view that shares memory with the pixels
// the dots reach (a row drawn late would otherwise read or change what a dot painted
// earlier would have met).
bool PaintedAsLaneRows(const DotArgs& k, const PartWalk& w) {
  if (k.laneRows == nullptr || w.dStep != kLaneBytes || w.cStep != kLaneBytes || w.aStep != 1) return false;
  const DotShape& s = *k.shape;
  const std::int32_t dRow = k.destination->negRowBytes;
  const auto rowAt = [&](std::int32_t r) {
    return reinterpret_cast<std::uintptr_t>(w.d) + static_cast<std::intptr_t>(r) * dRow;
  };
  const std::uintptr_t top = rowAt(-s.top), bottom = rowAt(w.height - 1 + s.bottom);
  const std::uintptr_t low = (top < bottom ? top : bottom) - static_cast<std::uintptr_t>(s.left) * kLaneBytes;
  const std::uintptr_t high =
      (top < bottom ? bottom : top) + static_cast<std::uintptr_t>(w.width + s.right) * kLaneBytes;
  for (const auto& [view, row] : {std::pair<const PixelView*, const std::uint8_t*>{k.colour, w.c}, {k.alpha, w.a}}) {
    const auto [viewLow, viewHigh] = BytesOfRows(*view, row);
    if (viewLow < high && low < viewHigh) return false;
  }
  const DotLaneFrame f{w.d,
                       dRow,
                       w.c,
                       k.colour->negRowBytes,
                       w.a,
                       k.alpha->negRowBytes,
                       w.width,
                       w.height,
                       k.transparentThreshold,
                       k.texture->rows,
                       k.laneRows};
  // The rows are gathered first: the lanes' bodies call nothing.
  PlasmaTexture& t = *k.texture;
  PlacePlasmaLayers(t.layers, t.cos, *k.alpha);
  GatherPlasmaAnyRows(t.layers, t.cells, t.rows, w.width, w.height);
  if (k.shape == &kSingleDot) PaintLaneRows<kSingleDot>(f);
  if (k.shape == &kSquareDot) PaintLaneRows<kSquareDot>(f);
  if (k.shape == &kRoundDot) PaintLaneRows<kRoundDot>(f);
  return true;
}

template <class Dst, class Src, bool kMarksAlphaPlane>
void PaintDots(const DotArgs& k) {
  PlasmaTexture& t = *k.texture;
  if (t.cells == nullptr || t.rows == nullptr) return;
  const KernelArgs parts{k.destination, k.colour, k.alpha, nullptr, k.palette, kOpaqueLevel, 0, k.transparentThreshold};
  PartWalk w;
  if (!w.Start(parts)) return;
  std::uint8_t* marks = nullptr;
  if constexpr (kMarksAlphaPlane) {
    std::int32_t error = kOk;
    marks = k.alphaPlane->TopRow(&error);
    if (error != kOk || marks == nullptr) return;
  }
  NoteKernelTier(KernelTierKind::kPlain);
  if constexpr (!kMarksAlphaPlane && std::is_same_v<Dst, DestBytes<kFullPrecision>>) {
    if (PaintedAsLaneRows(k, w)) return;
  }
  // Views hold pixels of 1 to 4 bytes (pixel-view.h), so a pen meets rows of its own pixel
  // size, or 4-byte pixels of its three bytes: no other row form is made.
  if (w.dStep == Dst::kPixelBytes) return PaintWithRows<Dst, Src, kMarksAlphaPlane, PenRows::kPacked>(k, w, marks);
  if constexpr (Dst::kPixelBytes == kLaneBytes - 1) {
    if (w.dStep == kLaneBytes) PaintWithRows<Dst, Src, kMarksAlphaPlane, PenRows::kMerged>(k, w, marks);
  }
}

// The dots' rows, on the recolouring group's format list: the per-pixel key for the render
// onto the destination (the colour written in the destination's format, which has the
// colour view's precision), the copy key for the render into planes (three bytes in the
// colour view's precision, as the copy family writes). Wide bytes at 5-bit precision are
// packed as red << 10 | green << 5 | blue as they are; a 5-5-5 pixel is repacked from its
// fields.
// Bytes of either precision are the same bytes to a pen (it loads and stores them as they
// are): one kernel serves both.
template <class Policy>
struct PenPolicy {
  using type = Policy;
};
template <>
struct PenPolicy<DestBytes<kPackedPrecision>> {
  using type = DestBytes<kFullPrecision>;
};
template <>
struct PenPolicy<SourceBytes<kPackedPrecision>> {
  using type = SourceBytes<kFullPrecision>;
};

struct DotRows {
  template <std::int32_t kKey>
  static constexpr DotKernelRow Row() {
    constexpr Family kFamily = FamilyOfKey(kKey);
    using Src = typename SourceOfKind<SourceOfKey(kKey)>::type;
    using Dst = typename DestOfKind<DestOfKey(kKey), Src, Dest555Unmasked>::type;
    if constexpr (kFamily == Family::kWholeSprite || Dst::kBits != Src::kBits ||
                  (kFamily == Family::kCopy && DestOfKey(kKey) != DestKind::kWide)) {
      return NothingRow<DotKernel>(kKey);
    } else {
      constexpr bool kPlanes = kFamily == Family::kCopy;
      return PolicyRow<DotKernel, Dst, Src>(
          kKey, &PaintDots<typename PenPolicy<Dst>::type, typename PenPolicy<Src>::type, kPlanes>,
          RowName<kFamily, Dst, Src>::kText.data());
    }
  }
};
constexpr auto kDotRows = KernelTable<DotRows, kRecolourKeys>();
static_assert(KeysInOrder(kDotRows), "every key of the format list has its row");

}  // namespace

DotKernelRow SelectDotKernel(const PixelView& colour, const PixelView& destination, const InversePalette* palette) {
  return RecolourRowOf(kDotRows, Family::kPerPixel, colour, destination, palette);
}

DotKernelRow SelectPlaneDotKernel(const PixelView& colour, const PixelView& colourPlane,
                                  const InversePalette* palette) {
  if (!ColourDepthDrawn(colour.depth)) return {};
  return RecolourRowOf(kDotRows, Family::kCopy, colour, colourPlane, palette);
}

}  // namespace tessera
