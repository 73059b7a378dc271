// Kernel choice for the effects that resample the colour view (each destination pixel
// shows a colour from another place): the format key their tables share, the pairs of
// policies it draws with, and the one decision between the span kernels and the plain ones.
//
// A format pairs a destination kind and depth with the colour view's kind:
//   destination depth 8, 1 byte (index)   colour index         DestPal8, SourcePal8
//                                         colour 3+ bytes      DestPal8, SourceBytes<8>
//   destination depth 16, 2 bytes (5-5-5) colour 5-5-5        Dest555, Source555
//                                         colour 3+ bytes      Dest555Unmasked, SourceBytes<5>
//   destination depth 24 or 32, 3+ bytes  colour 3+ bytes      DestBytes<8>, SourceBytes<8>
// and a plane (3+ bytes) takes its colours from
//   a colour view of 3+ bytes (any plane depth)                SourceBytes<8>
//   an index view (plane depth 8)                              SourcePal8
//   a 5-5-5 view (plane depth 16)                              Source555
// Every other format draws nothing, as does a row whose views are narrower than its
// policies' pixels or that needs a palette the frame lacks (KernelRow::Fits).
//
// An effect's table (ResampleTable) has a row for every format and variant (the frame's
// interpolation decision and the kernel path), made by the effect's Of<Dst, Src, kInterpolate,
// kPath, kCopy>().
#pragma once

#include <cstdint>
#include <type_traits>

#include "compositing/kernel-dispatch.h"
#include "compositing/kernel-row.h"
#include "compositing/kernel-tier.h"
#include "compositing/pixel-formats.h"
#include "compositing/views-meet.h"
#include "interface/pixel-view.h"

namespace tessera {

constexpr std::int32_t kDepthIndexed = 8;
constexpr std::int32_t kDepthPacked = 16;
constexpr std::int32_t kDepthTrue = 24;
constexpr std::int32_t kDepthTrueWide = 32;

constexpr bool IsWideSource(SourceKind kind) { return kind == SourceKind::kWide8 || kind == SourceKind::kWide5; }

// The one decision of the resampling effects: the span kernels read a span (or a row's
// samples) before they write it, where the plain ones read and write pixel by pixel; when
// the colour view's pixels meet the destination's the two orders give different bytes, and
// the plain order is the one the effects draw by.
inline KernelPath KernelPathOf(PixelView& destination, PixelView& colour) {
  return ViewsMeet(destination, colour) ? KernelPath::kPlain : KernelPath::kSpans;
}

// --- the resampling group's format key -----------------------------------------------------

enum class DepthClass { kIndexed, kPacked, kTrue, kOther };
constexpr std::int32_t kDepthClassCount = 4;
constexpr DepthClass DepthClassOf(std::int32_t depth) {
  return depth == kDepthIndexed                           ? DepthClass::kIndexed
         : depth == kDepthPacked                          ? DepthClass::kPacked
         : depth == kDepthTrue || depth == kDepthTrueWide ? DepthClass::kTrue
                                                          : DepthClass::kOther;
}

constexpr std::int32_t kResampleFormats = kDestKindCount * kDepthClassCount * kSourceKindCount;
constexpr std::int32_t ResampleFormat(DestKind dest, DepthClass depth, SourceKind source) {
  return ((static_cast<std::int32_t>(dest) - 1) * kDepthClassCount + static_cast<std::int32_t>(depth)) *
             kSourceKindCount +
         static_cast<std::int32_t>(source) - 1;
}
constexpr DestKind DestOfFormat(std::int32_t format) {
  return kDestKinds[format / (kDepthClassCount * kSourceKindCount)];
}
constexpr DepthClass DepthOfFormat(std::int32_t format) {
  return static_cast<DepthClass>(format / kSourceKindCount % kDepthClassCount);
}
constexpr SourceKind SourceOfFormat(std::int32_t format) { return kSourceKinds[format % kSourceKindCount]; }

// The format of a destination (or plane) and colour view, or -1 when no row draws them.
inline std::int32_t ResampleFormatOf(const PixelView& destination, const PixelView& colour) {
  const SourceKind source = SourceKindOf(colour);
  const DestKind dest = DestKindOf(destination);
  if (source == SourceKind::kNone || dest == DestKind::kNone) return -1;
  return ResampleFormat(dest, DepthClassOf(destination.depth), source);
}

// The variants of a format's row: the frame's interpolation decision and the kernel path.
constexpr std::int32_t kResampleVariants = 4;
constexpr std::int32_t ResampleVariant(bool interpolate, KernelPath path) {
  return (interpolate ? 2 : 0) + (path == KernelPath::kPlain ? 1 : 0);
}
constexpr bool InterpolatedVariant(std::int32_t variant) { return variant >= 2; }
constexpr KernelPath PathOfVariant(std::int32_t variant) {
  return variant % 2 != 0 ? KernelPath::kPlain : KernelPath::kSpans;
}

// --- the pairs of policies --------------------------------------------------------------

// A format's pair; Dst void: the format draws nothing. kCopy: written unblended (Magnify's
// copy rows); kAlwaysInterpolated: sampled bilinear whatever the frame's decision.
template <class D, class S, bool kCopyRow = false, bool kBilinearRow = false>
struct PolicyPair {
  using Dst = D;
  using Src = S;
  static constexpr bool kCopy = kCopyRow;
  static constexpr bool kAlwaysInterpolated = kBilinearRow;
};
using NoPair = PolicyPair<void, void>;

// The rows every resampling effect shares, onto a destination.
template <std::int32_t kFormat>
struct ResamplePairOf {
  static constexpr DestKind kDest = DestOfFormat(kFormat);
  static constexpr DepthClass kDepth = DepthOfFormat(kFormat);
  static constexpr SourceKind kSource = SourceOfFormat(kFormat);
  static constexpr bool kWide = IsWideSource(kSource);
  using type = std::conditional_t<
      kDest == DestKind::kPal8 && kDepth == DepthClass::kIndexed,
      std::conditional_t<kSource == SourceKind::kPal8, PolicyPair<DestPal8, SourcePal8>,
                         std::conditional_t<kWide, PolicyPair<DestPal8, SourceBytes<kFullPrecision>>, NoPair>>,
      std::conditional_t<
          kDest == DestKind::k555 && kDepth == DepthClass::kPacked,
          std::conditional_t<
              kSource == SourceKind::k555, PolicyPair<Dest555, Source555>,
              std::conditional_t<kWide, PolicyPair<Dest555Unmasked, SourceBytes<kPackedPrecision>>, NoPair>>,
          std::conditional_t<kDest == DestKind::kWide && kDepth == DepthClass::kTrue && kWide,
                             PolicyPair<DestBytes<kFullPrecision>, SourceBytes<kFullPrecision>>, NoPair>>>;
};
template <std::int32_t kFormat>
using ResamplePair = typename ResamplePairOf<kFormat>::type;

// The rows of a plane: three bytes of the source's precision.
template <std::int32_t kFormat>
struct PlanePairOf {
  static constexpr DepthClass kDepth = DepthOfFormat(kFormat);
  static constexpr SourceKind kSource = SourceOfFormat(kFormat);
  using type = std::conditional_t<
      DestOfFormat(kFormat) != DestKind::kWide, NoPair,
      std::conditional_t<
          IsWideSource(kSource), PolicyPair<DestBytes<kFullPrecision>, SourceBytes<kFullPrecision>>,
          std::conditional_t<kSource == SourceKind::kPal8 && kDepth == DepthClass::kIndexed,
                             PolicyPair<DestBytes<kFullPrecision>, SourcePal8>,
                             std::conditional_t<kSource == SourceKind::k555 && kDepth == DepthClass::kPacked,
                                                PolicyPair<DestBytes<kPackedPrecision>, Source555>, NoPair>>>>;
};
template <std::int32_t kFormat>
using PlanePair = typename PlanePairOf<kFormat>::type;

// --- the tables -----------------------------------------------------------------------------

struct ResampleFamily {
  static constexpr const char* kName = "resample";
};
struct CopyResampleFamily {
  static constexpr const char* kName = "resample_copy";
};

// Row k of an effect's table: format k / kResampleVariants of Pair's list, in the variant
// k % kResampleVariants.
template <class Effect, template <std::int32_t> class Pair>
struct ResampleRows {
  using Kernel = typename Effect::Kernel;
  template <std::int32_t kKey>
  static constexpr KernelRow<Kernel> Row() {
    using P = Pair<kKey / kResampleVariants>;
    constexpr std::int32_t kVariant = kKey % kResampleVariants;
    if constexpr (std::is_void_v<typename P::Dst>) {
      return NothingRow<Kernel>(kKey);
    } else {
      using Dst = typename P::Dst;
      using Src = typename P::Src;
      constexpr bool kInterpolate = P::kAlwaysInterpolated || InterpolatedVariant(kVariant);
      using Name = PolicyRowName<std::conditional_t<P::kCopy, CopyResampleFamily, ResampleFamily>, Dst, Src>;
      KernelRow<Kernel> row =
          PolicyRow<Kernel, Dst, Src>(kKey,
                                      Effect::template Of<Dst, Src, kInterpolate, PathOfVariant(kVariant), P::kCopy>(),
                                      Name::kText.data());
      row.interpolated = kInterpolate;
      return row;
    }
  }
};
template <class Effect, template <std::int32_t> class Pair, std::int32_t kFormats = kResampleFormats>
constexpr auto ResampleTable() {
  return KernelTable<ResampleRows<Effect, Pair>, kFormats * kResampleVariants>();
}

// The row of format `format` (-1: none) in the frame's variant, or a row that draws nothing.
template <class Table>
typename Table::value_type ResampleRowOf(const Table& table, std::int32_t format, bool interpolate, KernelPath path,
                                         const PixelView& destination, const PixelView& colour,
                                         const InversePalette* palette) {
  if (format < 0) return {};
  const auto& row = table[static_cast<std::size_t>(format * kResampleVariants + ResampleVariant(interpolate, path))];
  return row.Fits(colour.bytesPerPixel, destination.bytesPerPixel, palette) ? row : typename Table::value_type{};
}

}  // namespace tessera
