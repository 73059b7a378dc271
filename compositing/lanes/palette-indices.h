// Palette indices as lanes and back: an index's lane is its palette entry's (a table of the
// 256 entries, made once per kernel call), and a lane's index is the inverse table's byte at
// the lane's cell (NearestIndex). The span walkers' converters and the one-pass bodies
// (index-one-pass.h) share what is here.
//
// The vector bodies read both tables one entry at a time: on the processors measured, a
// gather of eight entries costs more than eight loads.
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
namespace lanes {

// --- the inverse table's cells ---------------------------------------------------------------

// The cell of a lane: the top five bits of red, green and blue,
// (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3), every cell below kCellCount.
constexpr int kRedToCell = 9, kGreenToCell = 6, kBlueToCell = 3;
constexpr Lane kRedCellBits = 0x7c00u, kGreenCellBits = 0x3e0u, kBlueCellBits = 0x1fu;
inline std::uint32_t CellOfLane(Lane l) {
  return (l >> kRedToCell & kRedCellBits) | (l >> kGreenToCell & kGreenCellBits) | (l >> kBlueToCell & kBlueCellBits);
}

// The cells of a register of lanes, in its lanes. Where the set multiplies bytes: bytes
// 0..2 with their low three bits cleared are 8 times the cell's coordinates; blue plus 32
// green in one word and red in the other (byte pairs), then blue + 32 green + 1024 red in
// the lane (word pairs) is 8 times the cell.
template <class Ops>
TESSERA_LANE_INLINE typename Ops::V CellsOfLanes(typename Ops::V l) {
  if constexpr (Ops::kMultipliesBytes) {
    constexpr std::int32_t kCoordinates = 0x00f8f8f8;
    const auto bytePairs = Ops::Splat32(1 | InversePalette::kGreenCellStride << 8 | 1 << 16);
    const auto wordPairs = Ops::Splat32(1 | InversePalette::kRedCellStride << 16);
    const auto cell8 = Ops::MulAddWords(Ops::MulAddBytes(Ops::And(l, Ops::Splat32(kCoordinates)), bytePairs), wordPairs);
    return Ops::template ShrU32<InversePalette::kCellShift>(cell8);
  }
  const auto field = [](auto shifted, Lane bits) TESSERA_LANE_LAMBDA {
    return Ops::And(shifted, Ops::Splat32(static_cast<std::int32_t>(bits)));
  };
  return Ops::Or(Ops::Or(field(Ops::template ShrU32<kRedToCell>(l), kRedCellBits),
                         field(Ops::template ShrU32<kGreenToCell>(l), kGreenCellBits)),
                 field(Ops::template ShrU32<kBlueToCell>(l), kBlueCellBits));
}

// The cells of n lanes.
inline void CellsOf(const std::uint8_t* lanes, std::uint16_t* cells, std::int32_t n) {
  std::int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n; i += 8) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + kLaneBytes * i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + kLaneBytes * (i + 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + i), _mm_packs_epi32(CellsOfLanes<Sse2Ops>(low), CellsOfLanes<Sse2Ops>(high)));
  }
#endif
  for (; i < n; ++i) cells[i] = static_cast<std::uint16_t>(CellOfLane(LoadLane(lanes + kLaneBytes * i)));
}

// --- the converters --------------------------------------------------------------------------

// Lanes of all 256 entries, once per kernel call (Line Skip's, once per drawn band). An
// entry's bytes are red, green, blue and flags: as a 32-bit word r | g << 8 | b << 16, whose
// red and blue swap places in the lane.
inline void PaletteLanes(const InversePalette& palette, Lane* table) {
#if defined(__SSE2__)
  static_assert(InversePalette::kEntrySize == kLaneBytes && InversePalette::kMaxEntries % 4 == 0,
                "entries are read as words, four at a time");
  const __m128i byte = _mm_set1_epi32(0xff), green = _mm_set1_epi32(0xff00);
  for (std::int32_t i = 0; i < InversePalette::kMaxEntries; i += 4) {
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(palette.entries + InversePalette::kEntrySize * i));
    const __m128i lanes = _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_srli_epi32(e, 16), byte), _mm_and_si128(e, green)),
                                       _mm_slli_epi32(_mm_and_si128(e, byte), 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(table + i), lanes);
  }
#else
  for (int i = 0; i < InversePalette::kMaxEntries; ++i) table[i] = LaneOf(PaletteColour(palette, static_cast<std::uint8_t>(i)));
#endif
}
inline void FromIndices(const std::uint8_t* p, std::int32_t step, const Lane* table, std::uint8_t* out,
                        std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i, p += step) StoreLane(out + kLaneBytes * i, table[p[0]]);
}
// A register of lanes a store, so that the vector loads that read them next take them
// from it. Answers how many of n it read, whole registers.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t FromIndicesSteps(Ops, const std::uint8_t* p, const Lane* table, std::uint8_t* out,
                                                  std::int32_t n) {
  std::int32_t i = 0;
  for (; i + Ops::kLanes <= n; i += Ops::kLanes) Ops::StoreLanes(out + kLaneBytes * i, Ops::LoadTableLanes(table, p + i));
  return i;
}

#if TESSERA_LANES_AVX2
// AVX2's steps out of line with their arguments in registers, as BlendIntoIndicesAvx2.
TESSERA_LANE_ENTRY TESSERA_AVX2_FUNCTION inline std::int32_t FromIndicesAvx2(const std::uint8_t* p, const Lane* table,
                                                                            std::uint8_t* out, std::int32_t n) {
  return FromIndicesSteps(Avx2Ops{}, p, table, out, n);
}
#endif

// The palette lanes of n indices `step` apart.
inline void FromIndices([[maybe_unused]] LaneIsa isa, const std::uint8_t* p, std::int32_t step, const Lane* table,
                        std::uint8_t* out, std::int32_t n) {
  std::int32_t i = 0;
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2 && step == 1) i = FromIndicesAvx2(p, table, out, n);
#endif
  FromIndices(p + static_cast<std::ptrdiff_t>(i) * step, step, table, out + kLaneBytes * i, n - i);
}

}  // namespace lanes
}  // namespace tessera
