// Kernel choice by pixel format, once per frame, for effects whose rule recolours each
// pixel of the colour part in place (their kernel is keyed by the colour view's depth and
// width, and by how the destination stores a pixel).
//
// The match is a table of rows, one per (family, source, destination); a combination that
// no row names draws nothing.
#pragma once

#include <cstdint>

#include "compositing/kernel-families.h"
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

// The kernels of one rule. Rule<Bits> is constructed from the frame's values.
template <template <int> class Rule, class Frame>
struct RecolourKernels {
  using Kernel = void (*)(const KernelArgs&, const Frame&);

  struct Choice {
    Kernel kernel = nullptr;  // none: the frame draws nothing
    const char* family = "none";
    const char* source = "none";
    const char* destination = "none";
  };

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

  template <class Dst, class Src>
  static Choice Row(Family family) {
    if constexpr (Dst::kBits != Src::kBits) {
      return {};
    } else if (family == Family::kWholeSprite) {
      return {&WholeSprite<Dst, Src>, "whole_sprite", Src::kName, Dst::kName};
    } else {
      return {&PerPixel<Dst, Src>, "per_pixel", Src::kName, Dst::kName};
    }
  }

  template <class Src>
  static Choice WithSource(Family family, DestKind dest) {
    if (family == Family::kCopy) {
      if (dest != DestKind::kWide) return {};
      return {&Copy<Src>, "copy", Src::kName, Src::kBits == kPackedPrecision ? "dst_wide5" : "dst_wide8"};
    }
    switch (dest) {
      case DestKind::kPal8: return Row<DestPal8, Src>(family);
      case DestKind::k555: return Row<Dest555, Src>(family);
      case DestKind::kWide: return Row<DestBytes<Src::kBits>, Src>(family);
      case DestKind::kNone: break;
    }
    return {};
  }

  static Choice Select(Family family, const PixelView& colour, const PixelView& destination,
                       const InversePalette* palette) {
    if (family != Family::kCopy && !ColourDepthDrawn(colour.depth)) return {};
    const SourceKind source = SourceKindOf(colour);
    const DestKind dest = DestKindOf(destination);
    const bool paletteUsed = source == SourceKind::kPal8 || (family != Family::kCopy && dest == DestKind::kPal8);
    if (paletteUsed && !PaletteReady(palette)) return {};
    switch (source) {
      case SourceKind::kPal8: return WithSource<SourcePal8>(family, dest);
      case SourceKind::k555: return WithSource<Source555>(family, dest);
      case SourceKind::kWide8: return WithSource<SourceBytes<kFullPrecision>>(family, dest);
      case SourceKind::kWide5: return WithSource<SourceBytes<kPackedPrecision>>(family, dest);
      case SourceKind::kNone: break;
    }
    return {};
  }
};

}  // namespace tessera
