// One-pass walks: the recolouring op, the weights and the blend of a row in one pass, on
// 4-byte lanes (RecolourBlend) and on 5-5-5 words channel by channel (RecolourBlendWords).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "compositing/lanes/blend.h"
#include "compositing/lanes/converters.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/map-op.h"
#include "compositing/lanes/vector-ops.h"
#include "compositing/lanes/weights.h"

namespace tessera {
namespace lanes {

// --- vector tails ----------------------------------------------------------------------------

constexpr std::int32_t kVectorPixels = 8;  // pixels a step of the index bodies (index-one-pass.h)

// body(d, c, a, n) on the whole vector steps of n pixels in place, then on the last
// n % 8 pixels copied into eight on the stack, of which only those go back: a row's last
// pixels take the vector body too, and no byte past them is read or written.
template <std::int32_t kPixelBytes, class Body>
TESSERA_LANE_INLINE void WithVectorTail(std::uint8_t* d, const std::uint8_t* c, const std::uint8_t* a, std::int32_t n,
                           Body&& body) {
  const std::int32_t whole = n - n % kVectorPixels;
  if (whole > 0) body(d, c, a, whole);
  const std::int32_t m = n - whole;
  if (m == 0) return;
  alignas(32) std::uint8_t dl[kVectorPixels * kPixelBytes] = {};
  alignas(32) std::uint8_t cl[kVectorPixels * kPixelBytes] = {};
  alignas(32) std::uint8_t al[kVectorPixels] = {};
  const std::ptrdiff_t at = whole;
  std::memcpy(dl, d + at * kPixelBytes, static_cast<std::size_t>(m) * kPixelBytes);
  std::memcpy(cl, c + at * kPixelBytes, static_cast<std::size_t>(m) * kPixelBytes);
  std::memcpy(al, a + at, static_cast<std::size_t>(m));
  body(dl, cl, al, kVectorPixels);
  std::memcpy(d + at * kPixelBytes, dl, static_cast<std::size_t>(m) * kPixelBytes);
}

// step(d, c, a) on every whole register of kStep pixels of n in place, then once on the
// last n % kStep pixels copied into a register's worth on the stack, of which only those go
// back: no byte past the n pixels is read or written, and a span's last pixels take the
// vector step too (a tail lane by lane costs more than the step where spans are short).
template <std::int32_t kPixelBytes, std::int32_t kStep, class Step>
TESSERA_LANE_INLINE void EveryStep(std::uint8_t* d, const std::uint8_t* c, const std::uint8_t* a, std::int32_t n,
                                   Step&& step) {
  std::int32_t i = 0;
  for (; i + kStep <= n; i += kStep) step(d + kPixelBytes * i, c + kPixelBytes * i, a + i);
  const std::int32_t m = n - i;
  if (m == 0) return;
  alignas(32) std::uint8_t dl[kStep * kPixelBytes] = {};
  alignas(32) std::uint8_t cl[kStep * kPixelBytes] = {};
  alignas(32) std::uint8_t al[kStep] = {};
  const std::size_t bytes = static_cast<std::size_t>(m) * kPixelBytes;
  std::memcpy(dl, d + kPixelBytes * i, bytes);
  std::memcpy(cl, c + kPixelBytes * i, bytes);
  std::memcpy(al, a + i, static_cast<std::size_t>(m));
  step(dl, cl, al);
  std::memcpy(d + kPixelBytes * i, dl, bytes);
}

// --- blend by alpha with the recolouring in the same pass --------------------------------------
//
// For 4-byte sources and destinations: c' = op(c) is computed in registers and never
// stored (map-op.h says what an op offers). An op that reads a byte per pixel (kReadsBytes)
// takes them from `bytes`, one per pixel beside the alpha's, in the steps' bodies (its
// plain loops are the caller's).

template <class Op>
inline void RecolourBlendScalar(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                                const std::uint8_t* a, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    const Lane recoloured = op.ApplyScalar(LoadLane(c + kLaneBytes * i));
    std::uint8_t lane[kLaneBytes];
    StoreLane(lane, recoloured);
    const std::uint16_t w = RuleWeight(r, a[i]);
    BlendScalar(d + kLaneBytes * i, lane, &w, 0, 1);
  }
}

// Two registers of lanes a step, the weights of both in one register of words; a step
// whose pixels are all untouched changes no byte and is skipped. Then a register of lanes
// with its weights in the lanes of another, and the last pixels by the set's loads and
// stores of a register's first lanes (AVX2's masked ones).
// Pairs of registers pay where weights in lanes cost the most: with 16-byte registers
// (measured on SSE2: a sixth faster); AVX2's lanes hold eight weights already.
template <class Ops>
constexpr bool kPairSteps = Ops::kBytes == 16;

// The steps of the lane bodies on one span: the op's constants, the rule's weights and the
// span's parts.
template <class Ops, class Op>
struct LaneBlendSteps {
  using V = typename Ops::V;
  static constexpr int kHalfBits = 16;
  static constexpr std::int32_t kPair = 2 * Ops::kLanes;

  TESSERA_LANE_INLINE LaneBlendSteps(const Op& o, const AlphaRule& r, std::uint8_t* dp, const std::uint8_t* cp,
                                     const std::uint8_t* ap, const std::uint8_t* bp)
      : op(o), k(o.template Prepare<Ops>()), lanes(r), d(dp), c(cp), a(ap), b(bp) {}

  // c' of the register of lanes cv from pixel at, with the op's bytes of those pixels where it reads some.
  TESSERA_LANE_INLINE V Recoloured(V cv, std::int32_t at) const {
    if constexpr (kReadsBytes<Op>) {
      return op.template Apply<Ops>(k, cv, b + at);
    } else {
      return op.template Apply<Ops>(k, cv);
    }
  }
  // The same for the first m (less than a register) pixels from at, whose bytes are copied
  // so that none past them is read.
  TESSERA_LANE_INLINE V RecolouredFirst(V cv, std::int32_t at, std::int32_t m) const {
    if constexpr (kReadsBytes<Op>) {
      std::uint8_t bytes[Ops::kLanes] = {};
      std::memcpy(bytes, b + at, static_cast<std::size_t>(m));
      return op.template Apply<Ops>(k, cv, bytes);
    } else {
      return op.template Apply<Ops>(k, cv);
    }
  }
  TESSERA_LANE_INLINE V BlendedBy(V dv, V recoloured, V wEven) const {
    return BlendBytes<Ops>(dv, recoloured, wEven, Ops::template ShrU32<kHalfBits>(wEven));
  }
  // Two registers of lanes from at, by doubled word weights w2.
  TESSERA_LANE_INLINE void Pair(std::int32_t at, const V& w2) const {
    std::uint8_t* dp = d + kLaneBytes * at;
    const std::uint8_t* cp = c + kLaneBytes * at;
    constexpr std::ptrdiff_t kRegister = kLaneBytes * Ops::kLanes;
    Ops::StoreLanes(dp, BlendedBy(Ops::LoadLanes(dp), Recoloured(Ops::LoadLanes(cp), at), Ops::UnpackLo(w2, w2)));
    Ops::StoreLanes(dp + kRegister,
                    BlendedBy(Ops::LoadLanes(dp + kRegister),
                              Recoloured(Ops::LoadLanes(cp + kRegister), at + Ops::kLanes), Ops::UnpackHi(w2, w2)));
  }
  // The same weighed by the rule in words, skipped where no pixel is touched.
  TESSERA_LANE_INLINE void PairByRule(std::int32_t at, const WordWeights<Ops>& words) const {
    const auto a16 = Ops::LoadBytesAs16Paired(a + at);
    const auto on = words.Touched(a16);
    if (!Ops::AnyNonZero(on)) return;
    Pair(at, Ops::template Shl<1>(Ops::And(on, words.Weight(a16))));
  }
  TESSERA_LANE_INLINE V Blended(V a32, V on, V dv, V recoloured) const {
    const auto wOdd = Ops::template Shl32<1>(Ops::And(on, lanes.Weight(a32)));
    return BlendBytes<Ops>(dv, recoloured, EvenWeights<Ops>(wOdd), wOdd);
  }
  // A register of lanes from at, weighed by the rule in lanes, skipped where none is touched.
  TESSERA_LANE_INLINE void Lanes(std::int32_t at) const {
    const auto a32 = Ops::LoadBytesAs32(a + at);
    const auto on = lanes.Touched(a32);
    if (!Ops::AnyNonZero(on)) return;
    std::uint8_t* dp = d + kLaneBytes * at;
    Ops::StoreLanes(dp, Blended(a32, on, Ops::LoadLanes(dp), Recoloured(Ops::LoadLanes(c + kLaneBytes * at), at)));
  }
  // The m (less than a register) pixels from at.
  TESSERA_LANE_INLINE void First(std::int32_t at, std::int32_t m) const {
    const auto a32 = Ops::LoadBytesAs32First(a + at, m);
    std::uint8_t* dp = d + kLaneBytes * at;
    const auto dv = Ops::LoadLanesFirst(dp, m), cv = Ops::LoadLanesFirst(c + kLaneBytes * at, m);
    Ops::StoreLanesFirst(dp, Blended(a32, lanes.Touched(a32), dv, RecolouredFirst(cv, at, m)), m);
  }
  // Every pixel from at to n: registers of lanes, then the last ones.
  TESSERA_LANE_INLINE void Rest(std::int32_t at, std::int32_t n) const {
    for (; at + Ops::kLanes <= n; at += Ops::kLanes) Lanes(at);
    if (at < n) First(at, n - at);
  }

  const Op& op;
  decltype(std::declval<const Op&>().template Prepare<Ops>()) k;
  LaneWeights<Ops> lanes;
  std::uint8_t* d;
  const std::uint8_t* c;
  const std::uint8_t* a;
  const std::uint8_t* b;  // the op's bytes, where it reads some
};

template <class Ops, class Op>
TESSERA_LANE_INLINE void RecolourBlendSteps(Ops, const Op& op, const AlphaRule& r, std::uint8_t* d,
                                            const std::uint8_t* c, const std::uint8_t* a, std::int32_t n,
                                            const std::uint8_t* bytes = nullptr) {
  const LaneBlendSteps<Ops, Op> steps(op, r, d, c, a, bytes);
  std::int32_t i = 0;
  if constexpr (kPairSteps<Ops>) {
    const WordWeights<Ops> words(r);
    for (; i + steps.kPair <= n; i += steps.kPair) steps.PairByRule(i, words);
  }
  steps.Rest(i, n);
}

// How a walk hands its spans over. Walks that draw whole rows, or a row's spans from its
// end, ask for kFalling: the host's rows lie bottom-up, so that the walks, top row first,
// meet lower addresses row after row, and rows drawn from their end make the whole part
// one falling stream that the processor's prefetching follows; rising rows each start a
// stream of their own (measured: a fifth slower at 1024 pixels square, 1.7 times at 4096).
// Spans handed over left to right along a row rise with them (kRising): falling within
// each, the walk's order is broken at every span (twice as slow at 4096). Falling steps
// also take the weights straight from alpha where the rule allows (AlphaWeightRule).
// Every pixel is its own, so the order changes no byte.
enum class SpanOrder { kRising, kFalling };

template <class Ops, class Op>
TESSERA_LANE_INLINE void RecolourBlendFallingSteps(Ops, const Op& op, const AlphaRule& r, std::uint8_t* d,
                                                   const std::uint8_t* c, const std::uint8_t* a, std::int32_t n,
                                                   const std::uint8_t* bytes = nullptr) {
  const LaneBlendSteps<Ops, Op> steps(op, r, d, c, a, bytes);
  const AlphaWeightRule plain = AlphaWeightRuleOf(r);
  const bool pairs = plain.fits || kPairSteps<Ops>;
  const std::int32_t step = pairs ? steps.kPair : Ops::kLanes;
  // Each step a constant, so that no division is made per call.
  const std::int32_t whole = pairs ? n - n % steps.kPair : n - n % Ops::kLanes;
  steps.Rest(whole, n);  // first: the pixels past the whole steps lie at the span's end
  if (plain.fits) {
    // The weights are the alpha words (255 raised to 256 where written): the compares,
    // selects and masks of the rule fall away, and a step with nothing to draw is told by
    // the alpha words themselves (measured: a test of the bytes in integer registers,
    // which the compiler reads back from the stack, left Snow 6 % and RGB 4 % slower).
    const auto opaque = Ops::Splat(plain.opaqueAlpha);
    for (std::int32_t at = whole - step; at >= 0; at -= step) {
      const auto a16 = Ops::LoadBytesAs16Paired(a + at);
      if (!Ops::AnyNonZero(a16)) continue;
      steps.Pair(at, Ops::template Shl<1>(Ops::Sub(a16, Ops::Eq(a16, opaque))));
    }
  } else if constexpr (kPairSteps<Ops>) {
    const WordWeights<Ops> words(r);
    for (std::int32_t at = whole - step; at >= 0; at -= step) steps.PairByRule(at, words);
  } else {
    for (std::int32_t at = whole - step; at >= 0; at -= step) steps.Lanes(at);
  }
}

// The scalar tier: recolouring, weights and blend as plain loops over spans, which
// compilers unroll (and vectorise where they can) better than a one-pass loop.
template <class Op>
TESSERA_LANE_ENTRY void RecolourBlendPlain(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                                           const std::uint8_t* a, std::int32_t n) {
  std::uint8_t recoloured[kSpanPixels * kLaneBytes];
  std::uint16_t w[kSpanPixels];
  std::uint8_t touched[kSpanPixels];
  for (std::int32_t x = 0; x < n; x += kSpanPixels) {
    const std::int32_t span = n - x < kSpanPixels ? n - x : kSpanPixels;
    MapOpScalar(op, c + kLaneBytes * x, recoloured, 0, span);
    WeightsOf(r, a + x, 1, w, touched, span);
    BlendScalar(d + kLaneBytes * x, recoloured, w, 0, span);
  }
}

template <class Op>
inline void RecolourBlend(LaneIsa isa, const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                          const std::uint8_t* a, std::int32_t n, SpanOrder order = SpanOrder::kRising) {
  if (isa == LaneIsa::kScalar) return RecolourBlendPlain(op, r, d, c, a, n);
  if (order == SpanOrder::kFalling)
    return ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA { RecolourBlendFallingSteps(ops, op, r, d, c, a, n); });
  ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA { RecolourBlendSteps(ops, op, r, d, c, a, n); });
}

// --- recolour and blend 5-5-5 words, channel by channel ------------------------------------------
//
// Both parts hold words (2 bytes a pixel): each channel of a register of pixels in its own
// words. Channels are 0..31, so x = c - d is -31..31 and x * w (w at most 256) fits 16 bits:
// d + ((x * w) >> 8) with an arithmetic shift, as the lanes' blend. Untouched pixels keep
// their word, bit 15 too; the others are written with bit 15 clear.

template <class Op>
TESSERA_LANE_ENTRY void RecolourBlendWordsScalar(const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                                     const std::uint8_t* a, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    if (a[i] <= r.transparent) continue;
    std::uint8_t lanes[2 * kLaneBytes];
    StoreLane(lanes, op.ApplyScalar(LaneOf555(c[2 * i] | static_cast<std::uint32_t>(c[2 * i + 1]) << 8)));
    StoreLane(lanes + kLaneBytes, LaneOf555(d[2 * i] | static_cast<std::uint32_t>(d[2 * i + 1]) << 8));
    const std::uint16_t w = RuleWeight(r, a[i]);
    BlendScalar(lanes + kLaneBytes, lanes, &w, 0, 1);
    const std::uint32_t word = WordOfLane(LoadLane(lanes + kLaneBytes));
    d[2 * i] = static_cast<std::uint8_t>(word);
    d[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
  }
}

template <class Ops, class Op>
TESSERA_LANE_INLINE void RecolourBlendWordsSteps(Ops, const Op& op, const AlphaRule& r, std::uint8_t* d,
                                                 const std::uint8_t* c, const std::uint8_t* a, std::int32_t n) {
  constexpr std::int32_t kWordBytes = 2;
  const auto k = op.template PrepareWords<Ops>();
  const auto low5 = Ops::Splat(static_cast<std::int16_t>(kChannelMask555));
  const WordWeights<Ops> weights(r);
  const auto field = [&](auto word, auto shift) TESSERA_LANE_LAMBDA {
    return Ops::And(Ops::template ShrU<decltype(shift)::value>(word), low5);
  };
  using Red = std::integral_constant<int, kRedShift555>;
  using Green = std::integral_constant<int, kGreenShift555>;
  using Blue = std::integral_constant<int, 0>;
  EveryStep<kWordBytes, Ops::kWords>(
      d, c, a, n, [&](std::uint8_t* dp, const std::uint8_t* cp, const std::uint8_t* ap) TESSERA_LANE_LAMBDA {
        const auto a16 = Ops::LoadBytesAs16(ap);
        const auto on = weights.Touched(a16);
        if (!Ops::AnyNonZero(on)) return;
        const auto w = Ops::And(on, weights.Weight(a16));
        const auto cw = Ops::LoadLanes(cp);
        const auto dw = Ops::LoadLanes(dp);
        auto cr = field(cw, Red{}), cg = field(cw, Green{}), cb = field(cw, Blue{});
        op.template ApplyWords<Ops>(k, cr, cg, cb);
        const auto mix = [&](auto dc, auto cc) TESSERA_LANE_LAMBDA {
          return Ops::And(Ops::Add(dc, Ops::template ShrS<kByteBits>(Ops::MulLo(Ops::Sub(cc, dc), w))), low5);
        };
        const auto words = Ops::Or(Ops::Or(Ops::template Shl<kRedShift555>(mix(field(dw, Red{}), cr)),
                                           Ops::template Shl<kGreenShift555>(mix(field(dw, Green{}), cg))),
                                   mix(field(dw, Blue{}), cb));
        Ops::StoreLanes(dp, Ops::Select(on, words, dw));
      });
}

// d and c are words 2 bytes apart, a one byte per pixel.
template <class Op>
inline void RecolourBlendWords(LaneIsa isa, const Op& op, const AlphaRule& r, std::uint8_t* d, const std::uint8_t* c,
                               const std::uint8_t* a, std::int32_t n) {
  if (isa == LaneIsa::kScalar) return RecolourBlendWordsScalar(op, r, d, c, a, 0, n);
  ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA { RecolourBlendWordsSteps(ops, op, r, d, c, a, n); });
}

}  // namespace lanes
}  // namespace tessera
