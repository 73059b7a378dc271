// Kernel choice by pixel format, once per frame, for effects whose rule recolours each
// pixel of the colour part in place (their kernel is keyed by the colour view's depth and
// width, and by how the destination stores a pixel).
//
// The match is a constexpr table (kernel-row.h) with a row for every (family, source kind,
// destination kind) of the format list below; a row that pairs policies of different
// precisions, or copies onto a narrow destination, draws nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "compositing/kernel-families.h"
#include "compositing/kernel-row.h"
#include "compositing/pixel-formats.h"
#include "compositing/span-kernels.h"
#include "interface/palette-lookup.h"
#include "interface/pixel-view.h"

namespace tessera {

enum class SourceKind { kNone, kPal8, k555, kWide8, kWide5 };
enum class DestKind { kNone, kPal8, k555, kWide };

constexpr std::int32_t kWideBytesPerPixel = 3;  // views of 3 or more bytes hold unpacked channels

// How a colour view's pixels read: 1 byte is a palette index, 2 bytes at depth 16 a packed
// word, 3 or more bytes unpacked channels in the precision of the depth.
inline SourceKind SourceKindOf(const PixelView& colour) {
  if (colour.bytesPerPixel >= kWideBytesPerPixel)
    return PrecisionOfDepth(colour.depth) == kPackedPrecision ? SourceKind::kWide5 : SourceKind::kWide8;
  if (colour.bytesPerPixel == 2) return colour.depth == 16 ? SourceKind::k555 : SourceKind::kNone;
  if (colour.bytesPerPixel == 1) return SourceKind::kPal8;
  return SourceKind::kNone;
}
inline DestKind DestKindOf(const PixelView& destination) {
  if (destination.bytesPerPixel >= kWideBytesPerPixel) return DestKind::kWide;
  if (destination.bytesPerPixel == 2) return DestKind::k555;
  if (destination.bytesPerPixel == 1) return DestKind::kPal8;
  return DestKind::kNone;
}
inline bool ColourDepthDrawn(std::int32_t depth) {
  return depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// --- the recolouring group's format key ----------------------------------------------------

// The format list the recolouring tables are built from: every source and destination kind
// a view can be read as (kNone draws nothing and has no row), in key order.
constexpr SourceKind kSourceKinds[] = {SourceKind::kPal8, SourceKind::k555, SourceKind::kWide8, SourceKind::kWide5};
constexpr DestKind kDestKinds[] = {DestKind::kPal8, DestKind::k555, DestKind::kWide};
constexpr Family kFamilies[] = {Family::kPerPixel, Family::kWholeSprite, Family::kCopy};
constexpr std::int32_t kSourceKindCount = sizeof kSourceKinds / sizeof kSourceKinds[0];
constexpr std::int32_t kDestKindCount = sizeof kDestKinds / sizeof kDestKinds[0];
constexpr std::int32_t kRecolourKeys = (sizeof kFamilies / sizeof kFamilies[0]) * kSourceKindCount * kDestKindCount;

// family, source kind, destination kind: (family * sources + source - 1) * destinations +
// destination - 1, 0 .. kRecolourKeys - 1.
constexpr std::int32_t RecolourKey(Family family, SourceKind source, DestKind dest) {
  return (static_cast<std::int32_t>(family) * kSourceKindCount + static_cast<std::int32_t>(source) - 1) *
             kDestKindCount +
         static_cast<std::int32_t>(dest) - 1;
}
constexpr Family FamilyOfKey(std::int32_t key) { return kFamilies[key / (kSourceKindCount * kDestKindCount)]; }
constexpr SourceKind SourceOfKey(std::int32_t key) { return kSourceKinds[key / kDestKindCount % kSourceKindCount]; }
constexpr DestKind DestOfKey(std::int32_t key) { return kDestKinds[key % kDestKindCount]; }

// The source policy of each kind.
template <SourceKind>
struct SourceOfKind;
template <>
struct SourceOfKind<SourceKind::kPal8> {
  using type = SourcePal8;
};
template <>
struct SourceOfKind<SourceKind::k555> {
  using type = Source555;
};
template <>
struct SourceOfKind<SourceKind::kWide8> {
  using type = SourceBytes<kFullPrecision>;
};
template <>
struct SourceOfKind<SourceKind::kWide5> {
  using type = SourceBytes<kPackedPrecision>;
};

// The destination policy of a kind for a source: wide destinations take the source's
// precision; 5-5-5 words from wide 5-bit bytes are Packed (Dest555, or Dest555Unmasked
// where an effect writes them unmasked).
template <DestKind kDest, class Src, class Packed = Dest555>
struct DestOfKind {
  using type = void;  // kNone
};
template <class Src, class Packed>
struct DestOfKind<DestKind::kPal8, Src, Packed> {
  using type = DestPal8;
};
template <class Src, class Packed>
struct DestOfKind<DestKind::k555, Src, Packed> {
  using type = std::conditional_t<std::is_same_v<Src, SourceBytes<kPackedPrecision>>, Packed, Dest555>;
};
template <class Src, class Packed>
struct DestOfKind<DestKind::kWide, Src, Packed> {
  using type = DestBytes<Src::kBits>;
};

constexpr const char* FamilyName(Family family) {
  return family == Family::kPerPixel ? "per_pixel" : family == Family::kWholeSprite ? "whole_sprite" : "copy";
}
template <Family kFamily>
struct FamilyTag {
  static constexpr const char* kName = FamilyName(kFamily);
};
// "family<destination, source>" of a recolouring row.
template <Family kFamily, class Dst, class Src>
using RowName = PolicyRowName<FamilyTag<kFamily>, Dst, Src>;

// The key of a frame's views, or -1 when no row can draw them (a colour view the group
// does not read, a destination of no kind).
inline std::int32_t RecolourKeyOf(Family family, const PixelView& colour, const PixelView& destination) {
  if (family != Family::kCopy && !ColourDepthDrawn(colour.depth)) return -1;
  const SourceKind source = SourceKindOf(colour);
  const DestKind dest = DestKindOf(destination);
  if (source == SourceKind::kNone || dest == DestKind::kNone) return -1;
  return RecolourKey(family, source, dest);
}

// The row of a table built from the recolouring format list for these views, or a row that
// draws nothing.
template <class Table>
typename Table::value_type RecolourRowOf(const Table& table, Family family, const PixelView& colour,
                                         const PixelView& destination, const InversePalette* palette) {
  const std::int32_t key = RecolourKeyOf(family, colour, destination);
  if (key < 0) return {};
  const auto& row = table[static_cast<std::size_t>(key)];
  return row.Fits(colour.bytesPerPixel, destination.bytesPerPixel, palette) ? row : typename Table::value_type{};
}

// The kernels of one rule. Rule<Bits> is constructed from the frame's values.
template <template <int> class Rule, class Frame>
struct RecolourKernels {
  using Kernel = void (*)(const KernelArgs&, const Frame&);
  using Row = KernelRow<Kernel>;

  // Rules with a span body take the span walkers (span-kernels.h), the others the plain ones.
  template <class Dst, class Src>
  static void PerPixel(const KernelArgs& k, const Frame& f) {
    Rule<Src::kBits> rule(f);
    if constexpr (kSpanKernel<Dst, Src, Rule<Src::kBits>>) {
      SpanPerPixelFamily<Dst, Src>(k, rule);
    } else {
      PerPixelFamily<Dst, Src>(k, rule);
    }
  }
  template <class Dst, class Src>
  static void WholeSprite(const KernelArgs& k, const Frame& f) {
    Rule<Src::kBits> rule(f);
    if constexpr (kSpanKernel<Dst, Src, Rule<Src::kBits>>) {
      SpanWholeSpriteFamily<Dst, Src>(k, rule);
    } else {
      WholeSpriteFamily<Dst, Src>(k, rule);
    }
  }
  template <class Src>
  static void Copy(const KernelArgs& k, const Frame& f) {
    Rule<Src::kBits> rule(f);
    if constexpr (kSpanKernel<DestBytes<Src::kBits>, Src, Rule<Src::kBits>>) {
      SpanCopyFamily<Src>(k, rule);
    } else {
      CopyFamily<Src>(k, rule);
    }
  }

  // Row k of the table: the copy family writes wide destinations only (three bytes in the
  // source's precision); the others pair policies of one precision.
  struct Maker {
    template <std::int32_t kKey>
    static constexpr Row Row() {
      constexpr Family kFamily = FamilyOfKey(kKey);
      using Src = typename SourceOfKind<SourceOfKey(kKey)>::type;
      using Dst = typename DestOfKind<DestOfKey(kKey), Src>::type;
      if constexpr (kFamily == Family::kCopy) {
        if constexpr (DestOfKey(kKey) != DestKind::kWide) {
          return NothingRow<Kernel>(kKey);
        } else {
          return PolicyRow<Kernel, Dst, Src>(kKey, &Copy<Src>, RowName<kFamily, Dst, Src>::kText.data());
        }
      } else if constexpr (Dst::kBits != Src::kBits) {
        return NothingRow<Kernel>(kKey);
      } else if constexpr (kFamily == Family::kWholeSprite) {
        return PolicyRow<Kernel, Dst, Src>(kKey, &WholeSprite<Dst, Src>, RowName<kFamily, Dst, Src>::kText.data());
      } else {
        return PolicyRow<Kernel, Dst, Src>(kKey, &PerPixel<Dst, Src>, RowName<kFamily, Dst, Src>::kText.data());
      }
    }
  };
  static constexpr auto kTable = KernelTable<Maker, kRecolourKeys>();
  static_assert(KeysInOrder(kTable), "every key of the format list has its row");

  // The row for a frame's views: none when no row draws them, a view is narrower than its
  // policy's pixel or a palette is needed but missing.
  static Row Select(Family family, const PixelView& colour, const PixelView& destination,
                           const InversePalette* palette) {
    return RecolourRowOf(kTable, family, colour, destination, palette);
  }
};

}  // namespace tessera
