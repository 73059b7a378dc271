// Converters between a part's pixels and lanes: 5-5-5 words, three or more bytes, and
// palette indices (through the palette's lanes and the inverse table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/vector-ops.h"
#include "interface/inverse-palette.h"
#include "interface/palette-lookup.h"

namespace tessera {

// 5-5-5 words: blue bits 0-4, green 5-9, red 10-14, bit 15 ignored and written 0. Spelled
// here once for the pixel policies, the lanes and every vector body that packs or unpacks them.
constexpr int kRedShift555 = 10;
constexpr int kGreenShift555 = 5;
constexpr std::uint32_t kChannelMask555 = 0x1f;
// A word's fields and a lane's channels: a field moves to its lane byte by these left shifts.
constexpr int kGreenWordToLane = 8 - kGreenShift555;  // 3
constexpr int kRedWordToLane = 16 - kRedShift555;     // 6
constexpr std::uint32_t kBlueWordBits = kChannelMask555;
constexpr std::uint32_t kGreenWordBits = kChannelMask555 << kGreenShift555;  // 0x3e0
constexpr std::uint32_t kRedWordBits = kChannelMask555 << kRedShift555;      // 0x7c00
constexpr std::uint32_t kBlueLaneBits555 = kChannelMask555;
constexpr std::uint32_t kGreenLaneBits555 = kChannelMask555 << 8;   // 0x1f00
constexpr std::uint32_t kRedLaneBits555 = kChannelMask555 << 16;    // 0x1f0000

namespace lanes {

// --- 5-5-5 words ---------------------------------------------------------------------------
//
// The converters are each one function out of line (TESSERA_LANE_ENTRY): every span walker
// calls them, and their vector steps inlined into each would grow the module many times.

// Lane of a word: b = w & 31, g = (w >> 5) & 31, r = (w >> 10) & 31.
inline Lane LaneOf555(std::uint32_t w) {
  return (w & kBlueLaneBits555) | (w << kGreenWordToLane & kGreenLaneBits555) | (w << kRedWordToLane & kRedLaneBits555);
}
// Word of a lane, each channel masked to 5 bits, bit 15 clear.
inline std::uint32_t WordOfLane(Lane l) {
  return (l & kBlueWordBits) | (l >> kGreenWordToLane & kGreenWordBits) | (l >> kRedWordToLane & kRedWordBits);
}

// Whole registers of lanes from words 2 bytes apart: each word widened to its lane, its
// fields moved to their bytes. Answers how many it converted.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t From555Steps(Ops, const std::uint8_t* p, std::uint8_t* out, std::int32_t n) {
  const auto b = Ops::Splat32(kBlueLaneBits555), g = Ops::Splat32(kGreenLaneBits555),
             r = Ops::Splat32(kRedLaneBits555);
  std::int32_t i = 0;
  for (; i + Ops::kLanes <= n; i += Ops::kLanes) {
    const auto w = Ops::LoadWordsAs32(p + 2 * i);
    const auto l = Ops::Or(Ops::Or(Ops::And(w, b), Ops::And(Ops::template Shl32<kGreenWordToLane>(w), g)),
                           Ops::And(Ops::template Shl32<kRedWordToLane>(w), r));
    Ops::StoreLanes(out + kLaneBytes * i, l);
  }
  return i;
}

TESSERA_LANE_ENTRY inline void From555(const std::uint8_t* p, std::int32_t step, std::uint8_t* out, std::int32_t n) {
  constexpr std::int32_t kWordBytes = 2;
  std::int32_t i = kBaselineSteps && step == kWordBytes ? From555Steps(BaselineOps{}, p, out, n) : 0;
  for (; i < n; ++i) {
    const std::uint8_t* q = p + static_cast<std::ptrdiff_t>(step) * i;
    StoreLane(out + kLaneBytes * i, LaneOf555(q[0] | static_cast<std::uint32_t>(q[1]) << 8));
  }
}

// Whole registers of lanes to words 2 bytes apart, the untouched pixels' words kept.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t To555Steps(Ops, const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p,
                                            std::int32_t n) {
  const auto b = Ops::Splat32(kBlueWordBits), g = Ops::Splat32(kGreenWordBits), r = Ops::Splat32(kRedWordBits);
  const auto zero = Ops::Zero();
  std::int32_t i = 0;
  for (; i + Ops::kLanes <= n; i += Ops::kLanes) {
    const auto l = Ops::LoadLanes(lanes + kLaneBytes * i);
    const auto fresh = Ops::Or(Ops::Or(Ops::And(l, b), Ops::And(Ops::template ShrU32<kGreenWordToLane>(l), g)),
                               Ops::And(Ops::template ShrU32<kRedWordToLane>(l), r));
    const auto keep = Ops::Eq32(Ops::LoadBytesAs32(touched + i), zero);
    // The signed narrowing keeps every fresh word (below 0x8000) and every old one
    // sign-extended, bit 15 too.
    constexpr int kHalfBits = 16;
    const auto kept = Ops::template ShrS32<kHalfBits>(Ops::template Shl32<kHalfBits>(Ops::LoadWordsAs32(p + 2 * i)));
    Ops::StoreLanesAsWords(p + 2 * i, Ops::Select(keep, kept, fresh));
  }
  return i;
}

// Stores the touched lanes as words; the others keep their word, bit 15 too.
TESSERA_LANE_ENTRY inline void To555(const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p, std::int32_t step,
                  std::int32_t n) {
  constexpr std::int32_t kWordBytes = 2;
  std::int32_t i = kBaselineSteps && step == kWordBytes ? To555Steps(BaselineOps{}, lanes, touched, p, n) : 0;
  for (; i < n; ++i) {
    if (touched[i] == 0) continue;
    std::uint8_t* q = p + static_cast<std::ptrdiff_t>(step) * i;
    const std::uint32_t word = WordOfLane(LoadLane(lanes + kLaneBytes * i));
    q[0] = static_cast<std::uint8_t>(word);
    q[1] = static_cast<std::uint8_t>(word >> 8);
  }
}

// --- three or more bytes per pixel -----------------------------------------------------------

// The four lanes' masks of a block: lane k's channel bytes.
template <class Ops>
struct BlockLaneMasks {
  static constexpr auto kBits = static_cast<std::int32_t>(kChannelBits);
  TESSERA_LANE_INLINE BlockLaneMasks()
      : first(Ops::Block32(kBits, 0, 0, 0)),
        second(Ops::Block32(0, kBits, 0, 0)),
        third(Ops::Block32(0, 0, kBits, 0)),
        fourth(Ops::Block32(0, 0, 0, kBits)) {}
  typename Ops::V first, second, third, fourth;
};

constexpr std::int32_t kPackedBytes = 3;

// Packed 3-byte pixels to lanes, a block of four lanes from the twelve bytes at the start
// of sixteen: lane k's bytes move up k bytes. A block reads four bytes past its pixels, so
// the steps stop while two pixels are left. Answers how many lanes it made.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t FromPackedSteps(Ops, const std::uint8_t* p, std::uint8_t* out, std::int32_t n) {
  static_assert(Ops::kBytes == Ops::kBlockBytes, "one block a register");
  constexpr std::int32_t kReadPast = 2;  // pixels whose bytes the block's last four overlap
  const BlockLaneMasks<Ops> m;
  std::int32_t i = 0;
  for (; i + Ops::kLanes + kReadPast <= n; i += Ops::kLanes, p += Ops::kLanes * kPackedBytes) {
    const auto v = Ops::LoadLanes(p);
    const auto l = Ops::Or(Ops::Or(Ops::And(v, m.first), Ops::And(Ops::template ShiftBytesLeft<1>(v), m.second)),
                           Ops::Or(Ops::And(Ops::template ShiftBytesLeft<2>(v), m.third),
                                   Ops::And(Ops::template ShiftBytesLeft<3>(v), m.fourth)));
    Ops::StoreLanes(out + kLaneBytes * i, l);
  }
  return i;
}

// Every pixel but the last is read 4 bytes at a time: its fourth byte is a byte of the
// next pixel (or its own fourth), never past the n pixels.
TESSERA_LANE_ENTRY inline void FromBytes(const std::uint8_t* p, std::int32_t step, std::uint8_t* out, std::int32_t n) {
  if (n <= 0) return;
  std::int32_t i = 0;
  if (kBaselineSteps && step == kPackedBytes) {
    i = FromPackedSteps(BaselineOps{}, p, out, n);
    p += static_cast<std::ptrdiff_t>(i) * kPackedBytes;
  }
  for (; i + 1 < n; ++i, p += step) StoreLane(out + kLaneBytes * i, LoadLane(p) & kChannelBits);
  StoreLane(out + kLaneBytes * (n - 1), p[0] | static_cast<Lane>(p[1]) << 8 | static_cast<Lane>(p[2]) << 16);
}
// Whole registers of lanes to packed 3-byte pixels: in each block of four lanes lane k's
// bytes move down k bytes into twelve. Answers how many lanes it stored.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t ToPackedSteps(Ops, const std::uint8_t* lanes, std::uint8_t* p, std::int32_t n) {
  const BlockLaneMasks<Ops> m;
  std::int32_t i = 0;
  for (; i + Ops::kLanes <= n; i += Ops::kLanes, p += Ops::kLanes * kPackedBytes) {
    const auto l = Ops::LoadLanes(lanes + kLaneBytes * i);
    const auto packed =
        Ops::Or(Ops::Or(Ops::And(l, m.first), Ops::template ShiftBytesRight<1>(Ops::And(l, m.second))),
                Ops::Or(Ops::template ShiftBytesRight<2>(Ops::And(l, m.third)),
                        Ops::template ShiftBytesRight<3>(Ops::And(l, m.fourth))));
    Ops::StoreBlocks12(p, packed);
  }
  return i;
}

// Bytes 0..2 of every lane; packed 3-byte pixels a register at a time.
TESSERA_LANE_ENTRY inline void ToBytes(const std::uint8_t* lanes, std::uint8_t* p, std::int32_t step, std::int32_t n) {
  std::int32_t i = 0;
  if (kBaselineSteps && step == kPackedBytes) {
    i = ToPackedSteps(BaselineOps{}, lanes, p, n);
    p += static_cast<std::ptrdiff_t>(i) * kPackedBytes;
  }
  for (; i < n; ++i, p += step) {
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    p[0] = static_cast<std::uint8_t>(l);
    p[1] = static_cast<std::uint8_t>(l >> 8);
    p[2] = static_cast<std::uint8_t>(l >> 16);
  }
}
// Bytes 0..2 of every touched lane.
inline void ToBytes(const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p, std::int32_t step,
                    std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i, p += step) {
    if (touched[i] == 0) continue;
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    p[0] = static_cast<std::uint8_t>(l);
    p[1] = static_cast<std::uint8_t>(l >> 8);
    p[2] = static_cast<std::uint8_t>(l >> 16);
  }
}

// --- palette indices -------------------------------------------------------------------------

// Lanes of all 256 entries, once per kernel call.
inline void PaletteLanes(const InversePalette& palette, Lane* table) {
  for (int i = 0; i < InversePalette::kMaxEntries; ++i) table[i] = LaneOf(PaletteColour(palette, static_cast<std::uint8_t>(i)));
}
inline void FromIndices(const std::uint8_t* p, std::int32_t step, const Lane* table, std::uint8_t* out,
                        std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i, p += step) StoreLane(out + kLaneBytes * i, table[p[0]]);
}
// The inverse table's index of every touched lane.
inline void ToIndices(const std::uint8_t* lanes, const std::uint8_t* touched, const InversePalette& palette,
                      std::uint8_t* p, std::int32_t step, std::int32_t n) {
  // A copy the stores below cannot alias, so that the table's address stays in a register.
  const InversePalette local = palette;
  for (std::int32_t i = 0; i < n; ++i, p += step) {
    if (touched[i] == 0) continue;
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    p[0] = NearestIndex(local, l >> 16 & 0xffu, l >> 8 & 0xffu, l & 0xffu);
  }
}

// Stores the touched lanes as words without masking their channels, as Dest555Unmasked
// does: a byte above 31 spills into the next field, and bits above 15 are dropped.
inline void To555Unmasked(const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p, std::int32_t step,
                          std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (touched[i] == 0) continue;
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    const std::uint32_t word = (l & 0xffu) | (l >> 8 & 0xffu) << kGreenShift555 | (l >> 16 & 0xffu) << kRedShift555;
    std::uint8_t* q = p + static_cast<std::ptrdiff_t>(step) * i;
    q[0] = static_cast<std::uint8_t>(word);
    q[1] = static_cast<std::uint8_t>(word >> 8);
  }
}

#if TESSERA_LANES_AVX2
// Eight indices a step: their palette lanes by a gather. Answers how many of n it read.
TESSERA_AVX2_FUNCTION inline std::int32_t FromIndicesAvx2(const std::uint8_t* p, const Lane* table, std::uint8_t* out,
                                                         std::int32_t n) {
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i index = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kLaneBytes * i),
                        _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index, kLaneBytes));
  }
  return i;
}

// Eight lanes a step into the inverse table's indices (NearestIndex), the untouched pixels'
// indices kept. The table's cells are gathered 32 bits at a time, the window moved back
// inside the table at its end. Answers how many of n it wrote.
TESSERA_AVX2_FUNCTION inline std::int32_t ToIndicesAvx2(const std::uint8_t* lanes, const std::uint8_t* touched,
                                                       const InversePalette& palette, std::uint8_t* p,
                                                       std::int32_t n) {
  constexpr int kWindowBytes = 4;
  const __m256i cellBits = _mm256_set1_epi32(InversePalette::kCellCount / InversePalette::kRedCellStride - 1);
  const __m256i lastWindow = _mm256_set1_epi32(InversePalette::kCellCount - kWindowBytes);
  const __m256i byte0 = _mm256_set1_epi32(0xff);
  const auto* table = reinterpret_cast<const int*>(palette.inverseTable);
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + kLaneBytes * i));
    // The cell of channels r, g, b: (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3).
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(l, 16 + InversePalette::kCellShift), cellBits);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(l, 8 + InversePalette::kCellShift), cellBits);
    const __m256i b = _mm256_and_si256(_mm256_srli_epi32(l, InversePalette::kCellShift), cellBits);
    const __m256i cell = _mm256_add_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(r, _mm256_set1_epi32(InversePalette::kRedCellStride)),
                         _mm256_mullo_epi32(g, _mm256_set1_epi32(InversePalette::kGreenCellStride))),
        b);
    const __m256i window = _mm256_min_epi32(cell, lastWindow);
    const __m256i bytes = _mm256_i32gather_epi32(table, window, 1);
    const __m256i index =
        _mm256_and_si256(_mm256_srlv_epi32(bytes, _mm256_slli_epi32(_mm256_sub_epi32(cell, window), 3)), byte0);
    const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(index), _mm256_extracti128_si256(index, 1));
    const __m128i fresh = _mm_packus_epi16(words, words);
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
    const __m128i keep = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(touched + i)),
                                        _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + i), _mm_blendv_epi8(fresh, old, keep));
  }
  return i;
}
#endif

// The palette lanes of n indices `step` apart, and the inverse table's indices of the touched
// lanes, by the instruction set: indices one byte apart take the AVX2 gathers.
inline void FromIndices(LaneIsa isa, const std::uint8_t* p, std::int32_t step, const Lane* table, std::uint8_t* out,
                        std::int32_t n) {
  std::int32_t i = 0;
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2 && step == 1) i = FromIndicesAvx2(p, table, out, n);
#endif
  (void)isa;
  FromIndices(p + static_cast<std::ptrdiff_t>(i) * step, step, table, out + kLaneBytes * i, n - i);
}
inline void ToIndices(LaneIsa isa, const std::uint8_t* lanes, const std::uint8_t* touched,
                      const InversePalette& palette, std::uint8_t* p, std::int32_t step, std::int32_t n) {
  std::int32_t i = 0;
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2 && step == 1) i = ToIndicesAvx2(lanes, touched, palette, p, n);
#endif
  (void)isa;
  ToIndices(lanes + kLaneBytes * i, touched + i, palette, p + static_cast<std::ptrdiff_t>(i) * step, step, n - i);
}

}  // namespace lanes
}  // namespace tessera
