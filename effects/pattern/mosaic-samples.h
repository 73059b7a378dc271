// Mosaic's sample entries: one 32-bit value per block column, holding the sampled pixel in
// the destination's format, made once per block row and looked up by the pixel loop.
//
// Entry bytes 0 .. 3 are its bits 0-7, 8-15, 16-23, 24-31. Colours sit as blue, green, red
// in bytes 0, 1, 2; an 8-bit destination's palette index in byte 3; a 5-5-5 word in bytes
// 0 and 1.
//
// A sample format (one per row of the entry table, named by the format keys it serves) gives
// what it reads of a colour pixel (kPixelBytes), Make (the colour pixel to an entry) and,
// from its entry layout, Unpack (an entry to the colour that the destination composites,
// in its precision kBits).
#pragma once

#include <cstdint>

#include "interface/inverse-palette.h"
#include "interface/palette-lookup.h"
#include "interface/pixel-formats.h"

namespace tessera {

using SampleEntry = std::uint32_t;

constexpr int kEntryGreenShift = 8;
constexpr int kEntryRedShift = 16;
constexpr int kEntryIndexShift = 24;
constexpr std::uint32_t kEntryByteMask = 0xff;
constexpr std::uint32_t kEntryWordMask = 0xffff;

// A colour that an 8-bit destination writes as its own index when unblended and blends by
// its channels otherwise.
struct IndexedColour : Rgb {
  std::uint8_t index;
};

inline SampleEntry EntryOfBytes(std::uint32_t b, std::uint32_t g, std::uint32_t r) {
  return (b & kEntryByteMask) | ((g & kEntryByteMask) << kEntryGreenShift) |
         ((r & kEntryByteMask) << kEntryRedShift);
}
inline SampleEntry EntryOfColour(Rgb c) {
  return EntryOfBytes(static_cast<std::uint32_t>(c.b), static_cast<std::uint32_t>(c.g),
                      static_cast<std::uint32_t>(c.r));
}
inline SampleEntry EntryOfIndex(std::uint8_t index) {
  return static_cast<SampleEntry>(index) << kEntryIndexShift;
}
inline Rgb ColourOfEntry(SampleEntry e) {
  return {static_cast<std::int32_t>((e >> kEntryRedShift) & kEntryByteMask),
          static_cast<std::int32_t>((e >> kEntryGreenShift) & kEntryByteMask),
          static_cast<std::int32_t>(e & kEntryByteMask)};
}
inline std::uint8_t IndexOfEntry(SampleEntry e) { return static_cast<std::uint8_t>(e >> kEntryIndexShift); }
inline SampleEntry EntryOfWord(const std::uint8_t* p) {
  return p[0] | (static_cast<SampleEntry>(p[1]) << kEntryGreenShift);
}
inline Rgb ChannelsOfWord(SampleEntry e) {
  const std::uint8_t word[2] = {static_cast<std::uint8_t>(e), static_cast<std::uint8_t>(e >> kEntryGreenShift)};
  return Unpack555(word);
}

// How an entry turns back into the colour a destination composites.
struct IndexEntry {  // the index in byte 3, its colour from the palette
  using Colour = IndexedColour;
  static Colour Unpack(SampleEntry e, const InversePalette* palette) {
    const std::uint8_t index = IndexOfEntry(e);
    return {PaletteColour(*palette, index), index};
  }
};
struct IndexedBytesEntry {  // the colour in bytes 0 to 2, the index in byte 3
  using Colour = IndexedColour;
  static Colour Unpack(SampleEntry e, const InversePalette*) { return {ColourOfEntry(e), IndexOfEntry(e)}; }
};
struct WordEntry {  // a 5-5-5 word in bytes 0 and 1
  using Colour = Rgb;
  static Colour Unpack(SampleEntry e, const InversePalette*) { return ChannelsOfWord(e); }
};
struct BytesEntry {  // the colour in bytes 0 to 2
  using Colour = Rgb;
  static Colour Unpack(SampleEntry e, const InversePalette*) { return ColourOfEntry(e); }
};

// A sample format's entry layout, the precision it unpacks to, whether it needs the
// palette, and how many bytes of a colour pixel it reads.
template <class Layout, int Bits, bool NeedsPalette, std::int32_t PixelBytes>
struct SampleTraits : Layout {
  static constexpr int kBits = Bits;
  static constexpr bool kNeedsPalette = NeedsPalette;
  static constexpr std::int32_t kPixelBytes = PixelBytes;
};

// 0x08: 8-bit indices onto an 8-bit destination; the index in byte 3.
struct SampleIndex : SampleTraits<IndexEntry, kFullPrecision, true, 1> {
  static constexpr const char* kName = "sample_pal8";
  static SampleEntry Make(const std::uint8_t* p, const InversePalette*) { return EntryOfIndex(p[0]); }
};

// 0x10: 5-5-5 words onto a 16-bit destination; the word itself.
struct SampleWord : SampleTraits<WordEntry, kPackedPrecision, false, 2> {
  static constexpr const char* kName = "sample_555";
  static SampleEntry Make(const std::uint8_t* p, const InversePalette*) { return EntryOfWord(p); }
};

// 0x48: 8-bit indices onto a wide destination of depth 8; the palette colour as bytes and
// the index in byte 3.
struct SampleIndexColour : SampleTraits<BytesEntry, kFullPrecision, true, 1> {
  static constexpr const char* kName = "sample_pal8_wide";
  static SampleEntry Make(const std::uint8_t* p, const InversePalette* palette) {
    return EntryOfColour(PaletteColour(*palette, p[0])) | EntryOfIndex(p[0]);
  }
};

// 0x50: 5-5-5 words onto a wide destination of depth 16; the 5-bit channels as bytes.
struct SampleWordChannels : SampleTraits<BytesEntry, kPackedPrecision, false, 2> {
  static constexpr const char* kName = "sample_555_wide";
  static SampleEntry Make(const std::uint8_t* p, const InversePalette*) { return EntryOfColour(Unpack555(p)); }
};

// 0x88: wide colours onto an 8-bit destination; the bytes blue, green, red and, as the index
// an unblended pixel takes, the pixel's fourth byte. A 3-byte colour view has none, so its
// colour's nearest index stands in.
template <bool kFourthByte>
struct SampleBytesIndexed : SampleTraits<IndexedBytesEntry, kFullPrecision, true, kFourthByte ? 4 : 3> {
  static constexpr const char* kName = kFourthByte ? "sample_wide4_pal8" : "sample_wide3_pal8";
  static constexpr int kFourthByteOffset = 3;
  static SampleEntry Make(const std::uint8_t* p, const InversePalette* palette) {
    if constexpr (kFourthByte) {
      return EntryOfBytes(p[0], p[1], p[2]) | EntryOfIndex(p[kFourthByteOffset]);
    } else {
      return EntryOfBytes(p[0], p[1], p[2]) | EntryOfIndex(NearestIndex(*palette, p[2], p[1], p[0]));
    }
  }
};

// 0x90: wide colours onto a 16-bit destination; the bytes taken as 5-bit channels and
// packed as red << 10 | green << 5 | blue.
struct SamplePackedBytes : SampleTraits<WordEntry, kPackedPrecision, false, 3> {
  static constexpr const char* kName = "sample_wide_555";
  static SampleEntry Make(const std::uint8_t* p, const InversePalette*) {
    std::uint8_t word[2];
    Pack555(word, LoadBytes(p));
    return EntryOfWord(word);
  }
};

// 0xC8, 0xD0, 0xD8, 0xE0: wide colours onto a wide destination; the bytes blue, green, red.
struct SampleBytes : SampleTraits<BytesEntry, kFullPrecision, false, 3> {
  static constexpr const char* kName = "sample_wide";
  static SampleEntry Make(const std::uint8_t* p, const InversePalette*) { return EntryOfBytes(p[0], p[1], p[2]); }
};

// An 8-bit destination for sampled colours: an unblended pixel takes the entry's index,
// a blended one the inverse table's index of the blend.
struct DestPal8Sampled {
  static constexpr int kBits = kFullPrecision;
  static constexpr const char* kName = "dst_pal8_sampled";
  static constexpr bool kNeedsPalette = true;
  static constexpr std::int32_t kPixelBytes = 1;
  static Rgb Load(const std::uint8_t* p, const InversePalette* palette) { return DestPal8::Load(p, palette); }
  static void Store(std::uint8_t* p, const IndexedColour& c, const InversePalette*) { p[0] = c.index; }
  static void Store(std::uint8_t* p, Rgb c, const InversePalette* palette) { DestPal8::Store(p, c, palette); }
};

}  // namespace tessera
