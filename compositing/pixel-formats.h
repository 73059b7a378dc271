// Pixel formats as policy types: each knows how to load, store and blend one pixel.
//
// Sources read a colour part's pixel into channels of the kernel's precision (kBits, 8 or
// 5); destinations read and write the destination's pixels in the same precision. A kernel
// pairs a source and a destination of equal precision; walkers and rules never test a depth.
// kPixelBytes is how many bytes of a pixel a policy touches: a view with fewer bytes per
// pixel cannot be drawn by it.
//
// Each policy also names its lane converters (compositing/lanes/converters.h), the one
// place the vector walkers and sinks learn how a format becomes 32-bit lanes and back:
//     static constexpr bool kLanesInPlace;  // 4-byte pixels are lanes already
//     static void ReadLanes(LaneIsa, const std::uint8_t* p, std::int32_t step, const Lane* paletteLanes,
//                           std::uint8_t* lanes, std::int32_t n);
// and destinations
//     static void WriteLanes(LaneIsa, const std::uint8_t* lanes, const std::uint8_t* touched,
//                            const InversePalette* palette, std::uint8_t* p, std::int32_t step, std::int32_t n);
// (the touched lanes back as pixels, the others left as they are; the index destination has
// no writer, its spans blending into indices in one pass).
#pragma once

#include <cstdint>

#include "compositing/lanes/converters.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "interface/inverse-palette.h"
#include "interface/palette-lookup.h"
#include "interface/wrapping.h"

namespace tessera {

constexpr int kFullPrecision = 8;     // channels of 8-bit, 24-bit and 32-bit views
constexpr int kPackedPrecision = 5;   // channels of 16-bit views
constexpr std::int32_t kChannelMax8 = 255;
constexpr std::int32_t kChannelMax5 = 31;
constexpr std::int32_t kOpaqueLevel = 255;  // blend level of a fully opaque sprite

// The precision of a colour view's channels, from its depth.
constexpr int PrecisionOfDepth(std::int32_t depth) {
  return depth == 16 ? kPackedPrecision : kFullPrecision;
}
template <int Bits>
constexpr std::int32_t ChannelMax() {
  return Bits == kPackedPrecision ? kChannelMax5 : kChannelMax8;
}


inline Rgb Unpack555(const std::uint8_t* p) {
  const std::uint32_t word = p[0] | (static_cast<std::uint32_t>(p[1]) << 8);
  return {static_cast<std::int32_t>((word >> kRedShift555) & kChannelMask555),
          static_cast<std::int32_t>((word >> kGreenShift555) & kChannelMask555),
          static_cast<std::int32_t>(word & kChannelMask555)};
}
inline void Pack555(std::uint8_t* p, Rgb c) {
  const std::uint32_t word = ((static_cast<std::uint32_t>(c.r) & kChannelMask555) << kRedShift555) |
                             ((static_cast<std::uint32_t>(c.g) & kChannelMask555) << kGreenShift555) |
                             (static_cast<std::uint32_t>(c.b) & kChannelMask555);
  p[0] = static_cast<std::uint8_t>(word);
  p[1] = static_cast<std::uint8_t>(word >> 8);
}

// Blue, green, red at byte offsets 0, 1, 2; a fourth byte is never touched.
inline Rgb LoadBytes(const std::uint8_t* p) { return {p[2], p[1], p[0]}; }
inline void StoreBytes(std::uint8_t* p, Rgb c) {
  p[0] = static_cast<std::uint8_t>(c.b);
  p[1] = static_cast<std::uint8_t>(c.g);
  p[2] = static_cast<std::uint8_t>(c.r);
}

// --- the formats: how a pixel reads, and its lanes ------------------------------------------

// 8-bit palette index, read through the palette; its lanes through the palette's lanes.
struct IndexFormat {
  static constexpr int kBits = kFullPrecision;
  static constexpr bool kNeedsPalette = true;
  static constexpr std::int32_t kPixelBytes = 1;
  static Rgb Load(const std::uint8_t* p, const InversePalette* palette) { return PaletteColour(*palette, p[0]); }
  static constexpr bool kLanesInPlace = false;
  // Stored eight lanes at a time with AVX2 where the indices lie one byte apart.
  static void ReadLanes(LaneIsa isa, const std::uint8_t* p, std::int32_t step, const Lane* paletteLanes,
                        std::uint8_t* lanes, std::int32_t n) {
    lanes::FromIndices(isa, p, step, paletteLanes, lanes, n);
  }
};

// Packed 5-5-5 word.
struct WordFormat {
  static constexpr int kBits = kPackedPrecision;
  static constexpr bool kNeedsPalette = false;
  static constexpr std::int32_t kPixelBytes = 2;
  static Rgb Load(const std::uint8_t* p, const InversePalette*) { return Unpack555(p); }
  static constexpr bool kLanesInPlace = false;
  static void ReadLanes(LaneIsa isa, const std::uint8_t* p, std::int32_t step, const Lane*, std::uint8_t* lanes,
                        std::int32_t n) {
    lanes::From555(isa, p, step, lanes, n);
  }
};

// Three or more bytes per pixel, channels in the precision of the view's depth; 4-byte
// pixels are lanes already (their fourth byte is never read into a channel).
template <int Bits>
struct BytesFormat {
  static constexpr int kBits = Bits;
  static constexpr bool kNeedsPalette = false;
  static constexpr std::int32_t kPixelBytes = 3;
  static Rgb Load(const std::uint8_t* p, const InversePalette*) { return LoadBytes(p); }
  static constexpr bool kLanesInPlace = true;
  static void ReadLanes(LaneIsa isa, const std::uint8_t* p, std::int32_t step, const Lane*, std::uint8_t* lanes,
                        std::int32_t n) {
    lanes::FromBytes(isa, p, step, lanes, n);
  }
};

// --- sources ---------------------------------------------------------------------------

struct SourcePal8 : IndexFormat {
  static constexpr const char* kName = "src_pal8";
};
struct Source555 : WordFormat {
  static constexpr const char* kName = "src_555";
};
template <int Bits>
struct SourceBytes : BytesFormat<Bits> {
  static constexpr const char* kName = Bits == kPackedPrecision ? "src_wide5" : "src_wide8";
};

// --- destinations ----------------------------------------------------------------------

// 8-bit palette index: blended in the palette colour's channels, written through the
// inverse table (also when the colour is written unblended). It has no lane writer: the
// index spans blend and write their indices in one pass (SpanDest<DestPal8>).
struct DestPal8 : IndexFormat {
  static constexpr const char* kName = "dst_pal8";
  static void Store(std::uint8_t* p, Rgb c, const InversePalette* palette) {
    p[0] = NearestIndex(*palette, static_cast<std::uint32_t>(c.r), static_cast<std::uint32_t>(c.g),
                        static_cast<std::uint32_t>(c.b));
  }
};

struct Dest555 : WordFormat {
  static constexpr const char* kName = "dst_555";
  static void Store(std::uint8_t* p, Rgb c, const InversePalette*) { Pack555(p, c); }
  static void WriteLanes(LaneIsa isa, const std::uint8_t* lanes, const std::uint8_t* touched, const InversePalette*,
                         std::uint8_t* p, std::int32_t step, std::int32_t n) {
    lanes::To555(isa, lanes, touched, p, step, n);
  }
};

// 5-5-5 words repacked without masking the channels: bytes of a wide colour view taken as
// 5-bit values may exceed 31 and then spill into the neighbouring fields (the 16-bit
// kernels fed by wide views write them so). Bits above 15 are dropped.
struct Dest555Unmasked : WordFormat {
  static constexpr const char* kName = "dst_555_unmasked";
  static void Store(std::uint8_t* p, Rgb c, const InversePalette*) {
    const std::uint32_t word = (static_cast<std::uint32_t>(c.r) << kRedShift555) |
                               (static_cast<std::uint32_t>(c.g) << kGreenShift555) |
                               static_cast<std::uint32_t>(c.b);
    p[0] = static_cast<std::uint8_t>(word);
    p[1] = static_cast<std::uint8_t>(word >> 8);
  }
  static void WriteLanes(LaneIsa, const std::uint8_t* lanes, const std::uint8_t* touched, const InversePalette*,
                         std::uint8_t* p, std::int32_t step, std::int32_t n) {
    lanes::To555Unmasked(lanes, touched, p, step, n);
  }
  // Only the resampling rows write these words: a recolouring rule's rows take Dest555.
  static constexpr bool kResamplingOnly = true;
};

// An untouched pixel keeps its bytes (4-byte pixels blend in place, with weight 0).
template <int Bits>
struct DestBytes : BytesFormat<Bits> {
  static constexpr const char* kName = Bits == kPackedPrecision ? "dst_wide5" : "dst_wide8";
  static void Store(std::uint8_t* p, Rgb c, const InversePalette*) { StoreBytes(p, c); }
  static void WriteLanes(LaneIsa, const std::uint8_t* lanes, const std::uint8_t* touched, const InversePalette*,
                         std::uint8_t* p, std::int32_t step, std::int32_t n) {
    lanes::ToBytes(lanes, touched, p, step, n);
  }
  // Every lane back, touched or not (the one-pass walks' lanes on the stack, which come back
  // as they went where untouched).
  static void WriteEveryLane(LaneIsa isa, const std::uint8_t* lanes, std::uint8_t* p, std::int32_t step,
                             std::int32_t n) {
    lanes::ToBytes(isa, lanes, p, step, n);
  }
};

// --- the compositing arithmetic --------------------------------------------------------

// The blend weight of a pixel: its alpha, scaled by the level when that is not opaque.
inline std::int32_t BlendWeight(std::int32_t alpha, std::int32_t level) {
  return level == kOpaqueLevel ? alpha : Mul32(alpha, level) >> kWeightShift;
}
// d + ((c - d) * w) >> 8 with an arithmetic shift: the result lies between d and c.
inline std::int32_t BlendChannel(std::int32_t d, std::int32_t c, std::int32_t w) {
  return Add32(d, Mul32(Sub32(c, d), w) >> kWeightShift);
}
inline Rgb Blend(Rgb d, Rgb c, std::int32_t w) {
  return {BlendChannel(d.r, c.r, w), BlendChannel(d.g, c.g, w), BlendChannel(d.b, c.b, w)};
}

// The per-pixel rule: alpha at or below the transparent threshold leaves the pixel alone;
// at or above the opaque threshold with an opaque level writes c; otherwise blends.
// Colour is an Rgb, or a type derived from it that also carries how the destination writes
// it unblended (Dst::Store overloaded for it); blending uses its Rgb part.
template <class Dst, class Colour>
inline void CompositeThresholded(std::uint8_t* d, const Colour& c, std::int32_t alpha, std::int32_t level,
                                 std::int32_t opaque, std::int32_t transparent,
                                 const InversePalette* palette) {
  if (alpha <= transparent) return;
  if (alpha >= opaque && level == kOpaqueLevel) {
    Dst::Store(d, c, palette);
  } else {
    Dst::Store(d, Blend(Dst::Load(d, palette), c, BlendWeight(alpha, level)), palette);
  }
}

}  // namespace tessera
