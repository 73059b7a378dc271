// Mosaic's sample entries: one 32-bit value per block, holding the sampled pixel in the
// destination's format, made once per block row and repeated across the block's columns in
// the sample row that the span walkers read as the colour part.
//
// Entry bytes 0 .. 3 are its bits 0-7, 8-15, 16-23, 24-31. Colours sit as blue, green, red
// in bytes 0, 1, 2; an 8-bit destination's palette index in byte 3; a 5-5-5 word in bytes
// 0 and 1.
//
// A sample format (one per row of the entry table, named by the format keys it serves) gives
// what it reads of a colour pixel (kPixelBytes), Make (the colour pixel to an entry) and,
// from its entry layout, how an entry lies in the sample row: RowPixel (the kRowBytes bytes
// of each of its pixels there), RowSource (the source policy that reads them back) and
// ColourAt (the colour the destination composites, in its precision kBits, from the row
// pixel and what the row source read of it).
#pragma once

#include <cstdint>

#include "compositing/lanes/lane.h"
#include "compositing/pixel-formats.h"
#include "interface/inverse-palette.h"
#include "interface/palette-lookup.h"

namespace tessera {

using SampleEntry = std::uint32_t;

constexpr int kEntryGreenShift = 8;
constexpr int kEntryRedShift = 16;
constexpr int kEntryIndexShift = 24;
constexpr int kEntryIndexByte = 3;  // the byte of bits 24-31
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
inline std::uint8_t IndexOfEntry(SampleEntry e) { return static_cast<std::uint8_t>(e >> kEntryIndexShift); }
inline SampleEntry EntryOfWord(const std::uint8_t* p) {
  return p[0] | (static_cast<SampleEntry>(p[1]) << kEntryGreenShift);
}

// How an entry lies in the sample row and turns back into the colour a destination
// composites. Row pixels of 4 bytes are lanes (compositing/lanes/lane.h): blue, green, red and a fourth byte
// that no channel reads, here the index an unblended 8-bit pixel takes.
struct IndexEntry {  // the index in byte 3; the row holds its palette colour beside it
  using Colour = IndexedColour;
  template <int Bits>
  using RowSource = SourceBytes<Bits>;
  static constexpr std::int32_t kRowBytes = 4;
  static SampleEntry RowPixel(SampleEntry e, const InversePalette* palette) {
    return EntryOfColour(PaletteColour(*palette, IndexOfEntry(e))) | (e & ~kChannelBits);
  }
  static Colour ColourAt(Rgb c, const std::uint8_t* rowPixel) { return {c, rowPixel[kEntryIndexByte]}; }
};
struct IndexedBytesEntry {  // the colour in bytes 0 to 2, the index in byte 3
  using Colour = IndexedColour;
  template <int Bits>
  using RowSource = SourceBytes<Bits>;
  static constexpr std::int32_t kRowBytes = 4;
  static SampleEntry RowPixel(SampleEntry e, const InversePalette*) { return e; }
  static Colour ColourAt(Rgb c, const std::uint8_t* rowPixel) { return {c, rowPixel[kEntryIndexByte]}; }
};
struct WordEntry {  // a 5-5-5 word in bytes 0 and 1
  using Colour = Rgb;
  template <int>
  using RowSource = Source555;
  static constexpr std::int32_t kRowBytes = 2;
  static SampleEntry RowPixel(SampleEntry e, const InversePalette*) { return e & kEntryWordMask; }
  static Colour ColourAt(Rgb c, const std::uint8_t*) { return c; }
};
struct BytesEntry {  // the colour in bytes 0 to 2
  using Colour = Rgb;
  template <int Bits>
  using RowSource = SourceBytes<Bits>;
  static constexpr std::int32_t kRowBytes = 4;
  static SampleEntry RowPixel(SampleEntry e, const InversePalette*) { return e; }
  static Colour ColourAt(Rgb c, const std::uint8_t*) { return c; }
};

// A sample format's entry layout, the precision it unpacks to, whether it needs the
// palette, and how many bytes of a colour pixel it reads.
template <class Layout, int Bits, bool NeedsPalette, std::int32_t PixelBytes>
struct SampleTraits : Layout {
  using Source = typename Layout::template RowSource<Bits>;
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

}  // namespace tessera
