// Palette indices recoloured and blended in one pass: the colour and destination indices
// become their palette lanes, the op recolours and the alpha blends them (compositing/lanes/lane.h), and
// the inverse table gives each touched pixel its index back; untouched pixels keep theirs.
// The bytes are those of the index policies (DestPal8, SourcePal8) pixel by pixel.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "compositing/lanes/blend.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/one-pass.h"
#include "compositing/lanes/palette-indices.h"
#include "compositing/lanes/vector-ops.h"
#include "compositing/lanes/weights.h"
#include "interface/inverse-palette.h"

namespace tessera {
namespace lanes {

// Up to kSpanPixels pixels through lanes on the stack.
template <class Op>
inline void RecolourBlendIndicesSpan([[maybe_unused]] LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* colours,
                                     const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                     const std::uint8_t* a, std::int32_t n) {
  if (n <= 0) return;
  alignas(16) Lane colour[kSpanPixels];
  alignas(16) Lane blended[kSpanPixels];
  alignas(16) std::uint16_t cells[kSpanPixels];
  for (std::int32_t i = 0; i < n; ++i) {
    colour[i] = colours[c[i]];
    blended[i] = palette[d[i]];
  }
  std::uint8_t* out = reinterpret_cast<std::uint8_t*>(blended);
  RecolourBlend(isa, op, r, out, reinterpret_cast<const std::uint8_t*>(colour), a, n);
  CellsOf(out, cells, n);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t index = inverse[cells[i]];
    d[i] = a[i] > r.transparent ? index : d[i];
  }
}


// The second pass of the index bodies over m pixels (whole registers): each pixel whose
// byte of `touched` is all ones takes its cell's index or, with kTakesFourth and its byte
// of `taken` all ones, its byte of `fourth`; a register's lanes at a time. A register of
// untouched pixels is neither read nor written.
template <bool kTakesFourth = false, class Ops>
TESSERA_LANE_INLINE void SetTouchedIndices(Ops, const std::uint8_t* inverse, const std::uint16_t* cells,
                                           const std::uint8_t* touched, std::uint8_t* d, std::int32_t m,
                                           const std::uint8_t* taken = nullptr,
                                           const std::uint8_t* fourth = nullptr) {
  for (std::int32_t i = 0; i < m; i += Ops::kLanes) {
    const auto mask = Ops::LoadBytesLow(touched + i);
    if (!Ops::AnyNonZero(mask)) continue;
    auto fresh = Ops::TableBytes(inverse, cells + i);
    if constexpr (kTakesFourth) fresh = Ops::Select(Ops::LoadBytesLow(taken + i), Ops::LoadBytesLow(fourth + i), fresh);
    Ops::StoreBytesLow(d + i, Ops::Select(mask, fresh, Ops::LoadBytesLow(d + i)));
  }
}

// The whole steps of eight of n pixels, a span of up to kSpanPixels at a time, in two passes:
// the first reads the palette lanes one by one into registers, recolours, blends and turns
// them into cells there; the second reads the cells' indices from the inverse table and sets
// them into the touched pixels. Apart, the second pass's loads (mostly outside the first
// level of cache) overlap with each other instead of waiting behind the vector work.
// Answers how many pixels it drew. Registers whose pixels are all untouched leave their
// cells unset, and the second pass reads none of them.
template <class Ops, class Op>
TESSERA_LANE_INLINE std::int32_t RecolourBlendIndicesSteps(Ops, const Op& op, const AlphaRule& r, const Lane* colours,
                                                           const Lane* palette, const std::uint8_t* inverse,
                                                           std::uint8_t* d, const std::uint8_t* c,
                                                           const std::uint8_t* a, std::int32_t n) {
  static_assert(kVectorPixels % Ops::kLanes == 0 && kSpanPixels % kVectorPixels == 0, "spans of whole registers");
  const auto k = op.template Prepare<Ops>();
  const LaneWeights<Ops> weights(r);
  alignas(32) std::uint16_t cells[kSpanPixels];
  alignas(32) std::uint8_t touched[kSpanPixels];
  const std::int32_t whole = n - n % kVectorPixels;
  for (std::int32_t x = 0; x < whole; x += kSpanPixels) {
    const std::int32_t m = whole - x < kSpanPixels ? whole - x : kSpanPixels;
    bool any = false;
    std::int32_t i = 0;
    // Sets of 16-byte registers take two a step, their weights in one register of words
    // (measured on SSE2: weights in lanes cost a fourteenth more).
    if constexpr (kPairSteps<Ops>) {
      constexpr int kHalfBits = 16;
      const WordWeights<Ops> words(r);
      for (; i < m; i += 2 * Ops::kLanes) {
        const auto a16 = Ops::LoadBytesAs16(a + x + i);
        const auto on = words.Touched(a16);
        Ops::StoreWordsAsBytes(touched + i, Ops::template ShrU<kByteBits>(on));
        if (!Ops::AnyNonZero(on)) continue;  // no index of the two registers changes
        any = true;
        const auto w2 = Ops::template Shl<1>(Ops::And(on, words.Weight(a16)));
        const auto cellsOf = [&](std::int32_t at, typename Ops::V wEven) TESSERA_LANE_LAMBDA {
          const auto dv = Ops::LoadTableLanes(palette, d + x + at);
          const auto cv = op.template Apply<Ops>(k, Ops::LoadTableLanes(colours, c + x + at));
          return CellsOfLanes<Ops>(BlendBytes<Ops>(dv, cv, wEven, Ops::template ShrU32<kHalfBits>(wEven)));
        };
        Ops::StoreLanes(reinterpret_cast<std::uint8_t*>(cells + i),
                        Ops::PackWords(cellsOf(i, Ops::UnpackLo(w2, w2)), cellsOf(i + Ops::kLanes, Ops::UnpackHi(w2, w2))));
      }
    }
    for (; i < m; i += Ops::kLanes) {
      const auto a32 = Ops::LoadBytesAs32(a + x + i);
      const auto on = weights.Touched(a32);
      Ops::StoreMasksAsBytes(touched + i, on);
      if (!Ops::AnyNonZero(on)) continue;  // no index of the register changes
      any = true;
      const auto wOdd = Ops::template Shl32<1>(Ops::And(on, weights.Weight(a32)));
      const auto dv = Ops::LoadTableLanes(palette, d + x + i);
      const auto cv = op.template Apply<Ops>(k, Ops::LoadTableLanes(colours, c + x + i));
      Ops::StoreLanesAsWords(reinterpret_cast<std::uint8_t*>(cells + i),
                             CellsOfLanes<Ops>(BlendBytes<Ops>(dv, cv, EvenWeights<Ops>(wOdd), wOdd)));
    }
    if (any) SetTouchedIndices(Ops{}, inverse, cells, touched, d + x, m);
  }
  return whole;
}

// --- lanes blended into indices -----------------------------------------------------------
//
// The span walkers' and sinks' blend of recoloured lanes c into index destinations by 0..256
// weights: each touched pixel takes the inverse table's index of its palette lane blended
// with c (blend.h), or, with kWrittenTakesFourthByte, the index its lane of c carries in its
// fourth byte where the weight is 256 (Mosaic's unblended samples). Untouched pixels keep
// their index.

template <bool kWrittenTakesFourthByte>
inline void BlendIntoIndicesScalar(const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d,
                                   std::int32_t step, const std::uint8_t* c, const std::uint16_t* w,
                                   const std::uint8_t* touched, std::int32_t from, std::int32_t n) {
  d += static_cast<std::ptrdiff_t>(from) * step;
  for (std::int32_t i = from; i < n; ++i, d += step) {
    if (touched[i] == 0) continue;
    std::uint8_t lane[kLaneBytes];
    StoreLane(lane, palette[d[0]]);
    BlendScalar(lane, c + kLaneBytes * i, w + i, 0, 1);
    const Lane cl = LoadLane(c + kLaneBytes * i);
    d[0] = kWrittenTakesFourthByte && w[i] == kWriteWeight ? static_cast<std::uint8_t>(cl >> 24)
                                                           : inverse[CellOfLane(LoadLane(lane))];
  }
}

// The weighted blends into indices over the whole registers of n pixels one byte apart, in
// two passes over each span as RecolourBlendIndicesSteps: weightsAt(at, mask, wOdd) stores
// the touched masks of the register at pixel `at` at `mask`, sets its doubled weights
// (OddWeights' form) and answers whether any of its pixels is touched; the first pass keeps
// the cells of the blends and, with kWrittenTakesFourthByte, which pixels are written
// (weight 256) and c's fourth bytes beside them. Answers how many pixels it drew.
template <bool kWrittenTakesFourthByte, class Ops, class WeightsAt>
TESSERA_LANE_INLINE std::int32_t BlendIntoIndicesBySpans(Ops, const Lane* palette, const std::uint8_t* inverse,
                                                         std::uint8_t* d, const std::uint8_t* c, std::int32_t n,
                                                         WeightsAt&& weightsAt) {
  constexpr int kFourthShift = 24;
  const auto written = Ops::Splat32(2 * kWriteWeight);
  alignas(32) std::uint16_t cells[kSpanPixels];
  alignas(32) std::uint8_t touched[kSpanPixels];
  alignas(32) std::uint8_t taken[kSpanPixels];
  alignas(32) std::uint8_t fourth[kSpanPixels];
  const std::int32_t whole = n - n % Ops::kLanes;
  for (std::int32_t x = 0; x < whole; x += kSpanPixels) {
    const std::int32_t m = whole - x < kSpanPixels ? whole - x : kSpanPixels;
    for (std::int32_t i = 0; i < m; i += Ops::kLanes) {
      typename Ops::V wOdd;
      if (!weightsAt(x + i, touched + i, wOdd)) continue;  // no index of the register changes
      const auto cv = Ops::LoadLanes(c + kLaneBytes * (x + i));
      const auto dv = Ops::LoadTableLanes(palette, d + x + i);
      Ops::StoreLanesAsWords(reinterpret_cast<std::uint8_t*>(cells + i),
                             CellsOfLanes<Ops>(BlendBytes<Ops>(dv, cv, EvenWeights<Ops>(wOdd), wOdd)));
      if constexpr (kWrittenTakesFourthByte) {
        Ops::StoreMasksAsBytes(taken + i, Ops::Eq32(wOdd, written));
        Ops::StoreLanesAsBytes(fourth + i, Ops::template ShrU32<kFourthShift>(cv));
      }
    }
    SetTouchedIndices<kWrittenTakesFourthByte>(Ops{}, inverse, cells, touched, d + x, m, taken, fourth);
  }
  return whole;
}

constexpr std::uint8_t kAllOnesByte = 0xff;  // a touched pixel's byte of the second pass's mask

// By precomputed weights and touched flags of 0 or 1.
template <bool kWrittenTakesFourthByte, class Ops>
TESSERA_LANE_INLINE std::int32_t BlendIntoIndicesSteps(Ops, const Lane* palette, const std::uint8_t* inverse,
                                                       std::uint8_t* d, const std::uint8_t* c, const std::uint16_t* w,
                                                       const std::uint8_t* touched, std::int32_t n) {
  const auto untouched = Ops::Zero();
  const auto allOnes = Ops::Splat8(kAllOnesByte);
  return BlendIntoIndicesBySpans<kWrittenTakesFourthByte>(
      Ops{}, palette, inverse, d, c, n,
      [&](std::int32_t at, std::uint8_t* mask, typename Ops::V& wOdd) TESSERA_LANE_LAMBDA {
        const auto flags = Ops::LoadBytesLow(touched + at);
        Ops::StoreBytesLow(mask, Ops::AndNot(Ops::Eq8(flags, untouched), allOnes));
        wOdd = Ops::template Shl32<1>(Ops::LoadWordsAs32(w + at));
        return Ops::AnyNonZero(flags);
      });
}

#if TESSERA_LANES_AVX2
// AVX2's steps out of line with their arguments in registers: through WithAvx2's captures
// the loop kept two of its pointers on the stack, and its callers inlined more around it.
template <bool kWrittenTakesFourthByte>
TESSERA_LANE_ENTRY TESSERA_AVX2_FUNCTION std::int32_t BlendIntoIndicesAvx2(const Lane* palette, const std::uint8_t* inverse,
                                                                          std::uint8_t* d, const std::uint8_t* c,
                                                                          const std::uint16_t* w,
                                                                          const std::uint8_t* touched, std::int32_t n) {
  return BlendIntoIndicesSteps<kWrittenTakesFourthByte>(Avx2Ops{}, palette, inverse, d, c, w, touched, n);
}
#endif

// The other vector sets: the destination's lanes blended in a buffer on the stack, a span at
// a time, then set back as indices.
template <bool kWrittenTakesFourthByte>
inline void BlendIntoIndicesThroughLanes(LaneIsa isa, const Lane* palette, const std::uint8_t* inverse,
                                         std::uint8_t* d, std::int32_t step, const std::uint8_t* c,
                                         const std::uint16_t* w, const std::uint8_t* touched, std::int32_t n) {
  alignas(16) Lane lanes[kSpanPixels];
  alignas(16) std::uint16_t cells[kSpanPixels];
  auto* buffer = reinterpret_cast<std::uint8_t*>(lanes);
  for (std::int32_t x = 0; x < n; x += kSpanPixels) {
    const std::int32_t m = n - x < kSpanPixels ? n - x : kSpanPixels;
    std::uint8_t* dx = d + static_cast<std::ptrdiff_t>(x) * step;
    const std::uint8_t* cx = c + kLaneBytes * x;
    FromIndices(dx, step, palette, buffer, m);
    Blend(isa, buffer, cx, w + x, m);
    CellsOf(buffer, cells, m);
    for (std::int32_t i = 0; i < m; ++i, dx += step) {
      if (touched[x + i] == 0) continue;
      const bool written = kWrittenTakesFourthByte && w[x + i] == kWriteWeight;
      dx[0] = written ? static_cast<std::uint8_t>(LoadLane(cx + kLaneBytes * i) >> 24) : inverse[cells[i]];
    }
  }
}

template <bool kWrittenTakesFourthByte = false>
inline void BlendIntoIndices(LaneIsa isa, const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d,
                             std::int32_t step, const std::uint8_t* c, const std::uint16_t* w,
                             const std::uint8_t* touched, std::int32_t n) {
  std::int32_t i = 0;
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2 && step == 1)
    i = BlendIntoIndicesAvx2<kWrittenTakesFourthByte>(palette, inverse, d, c, w, touched, n);
#endif
  if (isa != LaneIsa::kScalar && i < n)
    return BlendIntoIndicesThroughLanes<kWrittenTakesFourthByte>(isa, palette, inverse,
                                                                 d + static_cast<std::ptrdiff_t>(i) * step, step,
                                                                 c + kLaneBytes * i, w + i, touched + i, n - i);
  BlendIntoIndicesScalar<kWrittenTakesFourthByte>(palette, inverse, d, step, c, w, touched, i, n);
}

// Lanes c blended into the indices of one row by the weights of their alpha bytes (one
// byte per pixel in every part), as BlendIntoIndices with the weights of WeightsOf.
template <bool kWrittenTakesFourthByte, class Ops>
TESSERA_LANE_INLINE std::int32_t BlendLanesIntoIndicesSteps(Ops, const AlphaRule& r, const Lane* palette,
                                                            const std::uint8_t* inverse, std::uint8_t* d,
                                                            const std::uint8_t* c, const std::uint8_t* a,
                                                            std::int32_t n) {
  const LaneWeights<Ops> weights(r);
  return BlendIntoIndicesBySpans<kWrittenTakesFourthByte>(
      Ops{}, palette, inverse, d, c, n,
      [&](std::int32_t at, std::uint8_t* mask, typename Ops::V& wOdd) TESSERA_LANE_LAMBDA {
        const auto a32 = Ops::LoadBytesAs32(a + at);
        const auto on = weights.Touched(a32);
        Ops::StoreMasksAsBytes(mask, on);
        wOdd = Ops::template Shl32<1>(Ops::And(on, weights.Weight(a32)));
        return Ops::AnyNonZero(on);
      });
}

// AVX2 in its own steps; the other sets through BlendIntoIndices' lanes, which measured
// faster with 16-byte registers.
template <bool kWrittenTakesFourthByte>
inline void BlendLanesIntoIndices(LaneIsa isa, const AlphaRule& r, const Lane* palette, const std::uint8_t* inverse,
                                  std::uint8_t* d, const std::uint8_t* c, const std::uint8_t* a, std::int32_t n) {
  std::int32_t i = 0;
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) {
    auto steps = [&](auto ops) TESSERA_LANE_LAMBDA {
      return BlendLanesIntoIndicesSteps<kWrittenTakesFourthByte>(ops, r, palette, inverse, d, c, a, n);
    };
    i = WithAvx2(steps);
  }
#endif
  std::uint16_t w[kSpanPixels];
  std::uint8_t touched[kSpanPixels];
  for (; i < n; i += kSpanPixels) {
    const std::int32_t m = n - i < kSpanPixels ? n - i : kSpanPixels;
    if (WeightsOf(r, a + i, 1, w, touched, m))
      BlendIntoIndices<kWrittenTakesFourthByte>(isa, palette, inverse, d + i, 1, c + kLaneBytes * i, w, touched, m);
  }
}

// The scalar tier: the plain loops a span at a time, out of line as the other tiers are.
template <class Op>
TESSERA_LANE_ENTRY void RecolourBlendIndicesPlain(const Op& op, const AlphaRule& r, const Lane* colours,
                                                  const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d,
                                                  const std::uint8_t* c, const std::uint8_t* a, std::int32_t n) {
  for (std::int32_t x = 0; x < n; x += kSpanPixels) {
    const std::int32_t span = n - x < kSpanPixels ? n - x : kSpanPixels;
    if (AnyTouched(r, a + x, span))
      RecolourBlendIndicesSpan(LaneIsa::kScalar, op, r, colours, palette, inverse, d + x, c + x, a + x, span);
  }
}

// n indices of one row (one byte per pixel in every part), the colour indices' lanes read
// from `colours` (the palette's lanes, or a table of them recoloured once per frame) and
// the destination's from `palette`: the vector bodies take a row's last pixels too,
// through eight on the stack.
template <class Op>
inline void RecolourBlendIndices(LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* colours,
                                 const Lane* palette, const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                 const std::uint8_t* a, std::int32_t n) {
  // An op that only names the identity (a pattern effect's pass-through) draws with
  // IdentityOp's bodies: the same bytes, and one instantiation of every set's code for both.
  if constexpr (std::is_base_of_v<IdentityOp, Op> && !std::is_same_v<IdentityOp, Op>) {
    RecolourBlendIndices<IdentityOp>(isa, op, r, colours, palette, inverse, d, c, a, n);
  } else if (isa == LaneIsa::kScalar) {
    RecolourBlendIndicesPlain(op, r, colours, palette, inverse, d, c, a, n);
  } else {
    // One entry into the set's code per row or run, its tail included: whole-sprite runs
    // are often short.
    ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA {
      WithVectorTail<1>(d, c, a, n,
                        [&](std::uint8_t* dv, const std::uint8_t* cv, const std::uint8_t* av, std::int32_t m)
                            TESSERA_LANE_LAMBDA {
                              RecolourBlendIndicesSteps(ops, op, r, colours, palette, inverse, dv, cv, av, m);
                            });
    });
  }
}

// The colour indices' lanes from the palette too.
template <class Op>
inline void RecolourBlendIndices(LaneIsa isa, const Op& op, const AlphaRule& r, const Lane* palette,
                                 const std::uint8_t* inverse, std::uint8_t* d, const std::uint8_t* c,
                                 const std::uint8_t* a, std::int32_t n) {
  RecolourBlendIndices(isa, op, r, palette, palette, inverse, d, c, a, n);
}

}  // namespace lanes
}  // namespace tessera
