// Converters between a part's pixels and lanes: 5-5-5 words and three or more bytes; palette
// indices through the palette's lanes and the inverse table are in palette-indices.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/palette-indices.h"
#include "compositing/lanes/vector-ops.h"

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

// Fewer pixels than this take the plain loop alone: on a short run (a whole sprite's soft
// edge) the choice of set costs more than its steps save.
constexpr std::int32_t kFewestStepPixels = 16;

// steps(ops), which answers how many pixels it converted, in the instruction set's vector
// steps where the pixels lie packed and are not too few; then plain(from) for the rest.
template <class Steps, class Plain>
TESSERA_LANE_INLINE void WithConverterSteps(LaneIsa isa, bool packed, std::int32_t n, Steps&& steps, Plain&& plain) {
  if (!kBaselineSteps || isa == LaneIsa::kScalar || !packed || n < kFewestStepPixels) return plain(0);
  ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA { plain(steps(ops)); });
}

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

constexpr std::int32_t kWordBytes555 = 2;  // a 5-5-5 word's bytes: the step of packed words

// The plain loop from lane `from` on.
TESSERA_LANE_ENTRY inline void From555Plain(const std::uint8_t* p, std::int32_t step, std::uint8_t* out,
                                            std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    const std::uint8_t* q = p + static_cast<std::ptrdiff_t>(step) * i;
    StoreLane(out + kLaneBytes * i, LaneOf555(q[0] | static_cast<std::uint32_t>(q[1]) << 8));
  }
}

// Packed words a register at a time in the instruction set's vector steps (eight lanes a
// step with AVX2), the rest and words further apart by the plain loop.
inline void From555(LaneIsa isa, const std::uint8_t* p, std::int32_t step, std::uint8_t* out, std::int32_t n) {
  WithConverterSteps(
      isa, step == kWordBytes555, n, [&](auto ops) TESSERA_LANE_LAMBDA { return From555Steps(ops, p, out, n); },
      [&](std::int32_t from) { From555Plain(p, step, out, from, n); });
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

// The plain loop from lane `from` on: the touched lanes as words; the others keep their
// word, bit 15 too.
TESSERA_LANE_ENTRY inline void To555Plain(const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p,
                                          std::int32_t step, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    if (touched[i] == 0) continue;
    std::uint8_t* q = p + static_cast<std::ptrdiff_t>(step) * i;
    const std::uint32_t word = WordOfLane(LoadLane(lanes + kLaneBytes * i));
    q[0] = static_cast<std::uint8_t>(word);
    q[1] = static_cast<std::uint8_t>(word >> 8);
  }
}

// Packed words a register at a time in the instruction set's vector steps, as From555.
inline void To555(LaneIsa isa, const std::uint8_t* lanes, const std::uint8_t* touched, std::uint8_t* p,
                  std::int32_t step, std::int32_t n) {
  WithConverterSteps(
      isa, step == kWordBytes555, n,
      [&](auto ops) TESSERA_LANE_LAMBDA { return To555Steps(ops, lanes, touched, p, n); },
      [&](std::int32_t from) { To555Plain(lanes, touched, p, step, from, n); });
}

// --- three or more bytes per pixel -----------------------------------------------------------

// The four lanes' masks of a block: lane k's channel bytes; and for the sets that shuffle
// bytes, a block's byte indices from twelve packed bytes to four lanes (fourth bytes 0) and
// back (bytes 12..15 0).
template <class Ops>
struct BlockLaneMasks {
  static constexpr auto kBits = static_cast<std::int32_t>(kChannelBits);
  static constexpr std::int32_t Indices(std::uint32_t bytes) { return static_cast<std::int32_t>(bytes); }
  TESSERA_LANE_INLINE BlockLaneMasks()
      : first(Ops::Block32(kBits, 0, 0, 0)),
        second(Ops::Block32(0, kBits, 0, 0)),
        third(Ops::Block32(0, 0, kBits, 0)),
        fourth(Ops::Block32(0, 0, 0, kBits)),
        spread(Ops::Block32(Indices(0x80020100u), Indices(0x80050403u), Indices(0x80080706u), Indices(0x800b0a09u))),
        pack(Ops::Block32(Indices(0x04020100u), Indices(0x09080605u), Indices(0x0e0d0c0au), Indices(0x80808080u))) {}
  typename Ops::V first, second, third, fourth, spread, pack;
};

constexpr std::int32_t kPackedBytes = 3;

// Packed 3-byte pixels to lanes, each block of four lanes from twelve bytes read as sixteen:
// lane k's bytes move up k bytes. A block reads four bytes past its pixels, so the steps
// stop while two pixels are left. Answers how many lanes it made.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t FromPackedSteps(Ops, const std::uint8_t* p, std::uint8_t* out, std::int32_t n) {
  constexpr std::int32_t kReadPast = 2;  // pixels whose bytes the block's last four overlap
  const BlockLaneMasks<Ops> m;
  std::int32_t i = 0;
  for (; i + Ops::kLanes + kReadPast <= n; i += Ops::kLanes, p += Ops::kLanes * kPackedBytes) {
    const auto v = Ops::LoadBlocks12(p);
    if constexpr (Ops::kShufflesBytes) {
      Ops::StoreLanes(out + kLaneBytes * i, Ops::ShuffleBytes(v, m.spread));
    } else {
      const auto l = Ops::Or(Ops::Or(Ops::And(v, m.first), Ops::And(Ops::template ShiftBytesLeft<1>(v), m.second)),
                             Ops::Or(Ops::And(Ops::template ShiftBytesLeft<2>(v), m.third),
                                     Ops::And(Ops::template ShiftBytesLeft<3>(v), m.fourth)));
      Ops::StoreLanes(out + kLaneBytes * i, l);
    }
  }
  return i;
}

// The plain loop from lane `from` on (p at that lane's pixel). Every pixel but the last is
// read 4 bytes at a time: its fourth byte is a byte of the next pixel (or its own fourth),
// never past the n pixels.
TESSERA_LANE_ENTRY inline void FromBytesPlain(const std::uint8_t* p, std::int32_t step, std::uint8_t* out,
                                              std::int32_t from, std::int32_t n) {
  if (from >= n) return;
  std::int32_t i = from;
  for (; i + 1 < n; ++i, p += step) StoreLane(out + kLaneBytes * i, LoadLane(p) & kChannelBits);
  StoreLane(out + kLaneBytes * (n - 1), p[0] | static_cast<Lane>(p[1]) << 8 | static_cast<Lane>(p[2]) << 16);
}
// Packed 3-byte pixels a register at a time in the instruction set's vector steps (eight
// lanes a step with AVX2), the rest and pixels further apart by the plain loop.
inline void FromBytes(LaneIsa isa, const std::uint8_t* p, std::int32_t step, std::uint8_t* out, std::int32_t n) {
  WithConverterSteps(
      isa, step == kPackedBytes, n, [&](auto ops) TESSERA_LANE_LAMBDA { return FromPackedSteps(ops, p, out, n); },
      [&](std::int32_t from) { FromBytesPlain(p + static_cast<std::ptrdiff_t>(from) * step, step, out, from, n); });
}
// Whole registers of lanes to packed 3-byte pixels: in each block of four lanes lane k's
// bytes move down k bytes into twelve. Answers how many lanes it stored.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t ToPackedSteps(Ops, const std::uint8_t* lanes, std::uint8_t* p, std::int32_t n) {
  const BlockLaneMasks<Ops> m;
  std::int32_t i = 0;
  for (; i + Ops::kLanes <= n; i += Ops::kLanes, p += Ops::kLanes * kPackedBytes) {
    const auto l = Ops::LoadLanes(lanes + kLaneBytes * i);
    if constexpr (Ops::kShufflesBytes) {
      Ops::StoreBlocks12(p, Ops::ShuffleBytes(l, m.pack));
    } else {
      const auto packed =
          Ops::Or(Ops::Or(Ops::And(l, m.first), Ops::template ShiftBytesRight<1>(Ops::And(l, m.second))),
                  Ops::Or(Ops::template ShiftBytesRight<2>(Ops::And(l, m.third)),
                          Ops::template ShiftBytesRight<3>(Ops::And(l, m.fourth))));
      Ops::StoreBlocks12(p, packed);
    }
  }
  return i;
}

// The plain loop from lane `from` on (p at that lane's pixel): bytes 0..2 of every lane.
TESSERA_LANE_ENTRY inline void ToBytesPlain(const std::uint8_t* lanes, std::uint8_t* p, std::int32_t step,
                                            std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i, p += step) {
    const Lane l = LoadLane(lanes + kLaneBytes * i);
    p[0] = static_cast<std::uint8_t>(l);
    p[1] = static_cast<std::uint8_t>(l >> 8);
    p[2] = static_cast<std::uint8_t>(l >> 16);
  }
}
// Bytes 0..2 of every lane; packed 3-byte pixels a register at a time, as FromBytes.
inline void ToBytes(LaneIsa isa, const std::uint8_t* lanes, std::uint8_t* p, std::int32_t step, std::int32_t n) {
  WithConverterSteps(
      isa, step == kPackedBytes, n, [&](auto ops) TESSERA_LANE_LAMBDA { return ToPackedSteps(ops, lanes, p, n); },
      [&](std::int32_t from) { ToBytesPlain(lanes, p + static_cast<std::ptrdiff_t>(from) * step, step, from, n); });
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

}  // namespace lanes
}  // namespace tessera
