// Kernel choice for the effects that resample the colour view (each destination pixel
// shows a colour from another place): the rows their format tables share, matched once per
// frame.
//
// A row pairs a destination policy with a source policy:
//   destination depth 8, 1 byte (index)   colour index         DestPal8, SourcePal8
//                                         colour 3+ bytes      DestPal8, SourceBytes<8>
//   destination depth 16, 2 bytes (5-5-5) colour 5-5-5        Dest555, Source555
//                                         colour 3+ bytes      Dest555Unmasked, SourceBytes<5>
//   destination depth 24 or 32, 3+ bytes  colour 3+ bytes      DestBytes<8>, SourceBytes<8>
// and a plane (3+ bytes) takes its colours from
//   a colour view of 3+ bytes (any plane depth)                SourceBytes<8>
//   an index view (plane depth 8)                              SourcePal8
//   a 5-5-5 view (plane depth 16)                              Source555
// The effect's `make(PolicyTag<Dst>{}, PolicyTag<Src>{})` builds its kernel for a row. No
// row (a narrow view of another depth, a policy wider than its view's pixels, a palette
// needed but missing) answers R{}: the frame draws nothing.
#pragma once

#include <cstdint>

#include "compositing/kernel-dispatch.h"
#include "compositing/pixel-formats.h"
#include "interface/palette-lookup.h"
#include "interface/pixel-view.h"

namespace tessera {

template <class Policy>
struct PolicyTag {
  using type = Policy;
};

constexpr std::int32_t kDepthIndexed = 8;
constexpr std::int32_t kDepthPacked = 16;
constexpr std::int32_t kDepthTrue = 24;
constexpr std::int32_t kDepthTrueWide = 32;

inline bool IsWideSource(SourceKind kind) { return kind == SourceKind::kWide8 || kind == SourceKind::kWide5; }

// Whether views of these pixel sizes can be drawn by the pair, palette included.
template <class Dst, class Src>
bool PolicyPairFits(const PixelView& destination, const PixelView& colour, const InversePalette* palette) {
  if (destination.bytesPerPixel < Dst::kPixelBytes || colour.bytesPerPixel < Src::kPixelBytes) return false;
  return !(Dst::kNeedsPalette || Src::kNeedsPalette) || PaletteReady(palette);
}

template <class R, class Dst, class Src, class Make>
R MakeIfFits(const PixelView& destination, const PixelView& colour, const InversePalette* palette, Make& make) {
  if (!PolicyPairFits<Dst, Src>(destination, colour, palette)) return R{};
  return make(PolicyTag<Dst>{}, PolicyTag<Src>{});
}

template <class R, class Make>
R SelectResampleRow(const PixelView& destination, const PixelView& colour, const InversePalette* palette,
                    Make&& make) {
  const SourceKind source = SourceKindOf(colour);
  const DestKind dest = DestKindOf(destination);
  const std::int32_t depth = destination.depth;
  if (dest == DestKind::kPal8 && depth == kDepthIndexed) {
    if (source == SourceKind::kPal8) return MakeIfFits<R, DestPal8, SourcePal8>(destination, colour, palette, make);
    if (IsWideSource(source))
      return MakeIfFits<R, DestPal8, SourceBytes<kFullPrecision>>(destination, colour, palette, make);
  } else if (dest == DestKind::k555 && depth == kDepthPacked) {
    if (source == SourceKind::k555) return MakeIfFits<R, Dest555, Source555>(destination, colour, palette, make);
    if (IsWideSource(source))
      return MakeIfFits<R, Dest555Unmasked, SourceBytes<kPackedPrecision>>(destination, colour, palette, make);
  } else if (dest == DestKind::kWide && (depth == kDepthTrue || depth == kDepthTrueWide)) {
    if (IsWideSource(source))
      return MakeIfFits<R, DestBytes<kFullPrecision>, SourceBytes<kFullPrecision>>(destination, colour, palette,
                                                                                 make);
  }
  return R{};
}

// A plane is written as three bytes of the source's precision.
template <class R, class Make>
R SelectPlaneRow(const PixelView& plane, const PixelView& colour, const InversePalette* palette, Make&& make) {
  if (DestKindOf(plane) != DestKind::kWide) return R{};
  const SourceKind source = SourceKindOf(colour);
  if (IsWideSource(source))
    return MakeIfFits<R, DestBytes<kFullPrecision>, SourceBytes<kFullPrecision>>(plane, colour, palette, make);
  if (source == SourceKind::kPal8 && plane.depth == kDepthIndexed)
    return MakeIfFits<R, DestBytes<kFullPrecision>, SourcePal8>(plane, colour, palette, make);
  if (source == SourceKind::k555 && plane.depth == kDepthPacked)
    return MakeIfFits<R, DestBytes<kPackedPrecision>, Source555>(plane, colour, palette, make);
  return R{};
}

}  // namespace tessera
