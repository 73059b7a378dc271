// Resample spans: the compositing end shared by the effects that resample (Rotate, Swirl,
// Magnify). Their kernels sample up to kSpanPixels neighbouring pixels of a destination row
// into lanes (compositing/lanes/lane.h: the colour in the source policy's precision, the
// fourth byte free) with one coverage byte each, and hand them here:
//   ResampleSink<Dst>   the per-pixel rule (CompositeThresholded) on a destination of any
//                       row of resample-dispatch.h, through the lanes' weights and the one
//                       destination layer the recolouring walkers use too (SpanDest);
//   ResamplePlaneSink   the coverage into an alpha plane and, where it is above the
//                       transparent threshold, the colour's three bytes into a colour plane;
//   WithLaneReader      for the sampling end: a reader of one source pixel into a lane.
// The bytes are those of the plain per-pixel rule. A blend level outside 0..255 would give
// weights outside 0..256, so such frames composite pixel by pixel with the plain rule.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "compositing/kernel-tier.h"
#include "compositing/pixel-formats.h"
#include "compositing/span-kernels.h"
#include "interface/inverse-palette.h"

namespace tessera {

// A sampled lane may carry its pixel's coverage in its fourth byte, which the blend of a
// lane never reads back into a channel (a sprite's colour and coverage packed together).
constexpr int kCoverageShift = 24;

namespace lanes {

// The blend of lanes that carry their coverage in the fourth byte into four-byte destination
// pixels, a register at a time, weights straight from those bytes by rule r: RecolourBlend's
// blend with the coverage read from the lanes instead of a byte array beside them.
template <class Ops>
struct CoveredBlend {
  using V = typename Ops::V;
  TESSERA_LANE_INLINE explicit CoveredBlend(const AlphaRule& r)
      : weights(r),
        plain(AlphaWeightRuleOf(r)),
        opaque(Ops::Splat32(plain.opaqueAlpha)),
        one(Ops::Splat32(1)),
        coverage(Ops::Splat32(static_cast<std::int32_t>(~kChannelBits))) {}
  // Some lane's coverage is not 0 (the others leave their pixels as they are).
  TESSERA_LANE_INLINE bool Any(V c) const { return Ops::AnyNonZero(Ops::And(c, coverage)); }
  TESSERA_LANE_INLINE V Blended(V d, V c) const {
    const V a32 = Ops::template ShrU32<kCoverageShift>(c);
    // The host's usual rule: the weight is the coverage, 255 raised to 256 where written
    // (the set adds words: the one goes to each lane's low word alone); an untouched
    // coverage of 0 weighs 0.
    const V w = plain.fits ? Ops::Add(a32, Ops::And(Ops::Eq32(a32, opaque), one))
                           : Ops::And(weights.Touched(a32), weights.Weight(a32));
    const V wOdd = Ops::template Shl32<1>(w);
    return BlendBytes<Ops>(d, c, EvenWeights<Ops>(wOdd), wOdd);
  }
  LaneWeights<Ops> weights;
  AlphaWeightRule plain;
  V opaque, one, coverage;
};

}  // namespace lanes

// The destination layer of the span walkers (span-kernels.h), which takes every policy's
// converters from the policy (the unmasked words of Dest555Unmasked included).
template <class Dst>
struct ResampleDest : SpanDest<Dst> {};

// The per-pixel rule of a frame on spans of sampled lanes. Made once per frame (it holds the
// palette's lanes when the destination reads indices), used for every span of it.
template <class Dst>
class ResampleSink {
 public:
  // dStep: the destination's bytes per pixel; the thresholds and level are the record's.
  ResampleSink(std::int32_t dStep, const InversePalette* palette, std::int32_t level, std::int32_t opaque,
               std::int32_t transparent)
      : palette_(palette), level_(level), opaque_(opaque), transparent_(transparent), spans_(SpanLevel(level)) {
    if constexpr (Dst::kNeedsPalette) lanes::PaletteLanes(*palette, paletteLanes_);
    context_ = {BestLaneIsa(), dStep, kLaneBytes, palette, paletteLanes_};
    NoteKernelTier(spans_ ? KernelTierKind::kConvertedSpans : KernelTierKind::kPlain, context_.isa);
    // a >= opaque is a > opaque - 1; an opaque threshold of 0 or less makes every pixel opaque.
    const std::int32_t opaqueBelow = opaque <= 0 ? -1 : opaque - 1;
    rule_ = {lanes::ClampedBound(transparent), lanes::ClampedBound(opaqueBelow),
             static_cast<std::uint16_t>(spans_ ? level : 0), level == kOpaqueLevel};
  }

  // Composites n (at most kSpanPixels) lanes of `colour` by their coverages into the n
  // destination pixels from d on.
  void Composite(std::uint8_t* d, const Lane* colour, const std::uint8_t* coverage, std::int32_t n) {
    const auto* c = reinterpret_cast<const std::uint8_t*>(colour);
    if (!spans_) {
      for (std::int32_t i = 0; i < n; ++i)
        CompositeThresholded<Dst>(d + static_cast<std::ptrdiff_t>(i) * context_.dStep,
                                  RgbOfLane(LoadLane(c + kLaneBytes * i)), coverage[i], level_, opaque_,
                                  transparent_, palette_);
      return;
    }
    if (ResampleDest<Dst>::kInPlace && context_.dStep == kLaneBytes)
      return lanes::RecolourBlend(context_.isa, lanes::IdentityOp{}, rule_, d, c, coverage, n);
    if (!lanes::WeightsOf(rule_, coverage, 1, w_, touched_, n)) return;
    ResampleDest<Dst>::Blend(context_, d, c, w_, touched_, reinterpret_cast<std::uint8_t*>(scratch_), n);
  }

  // The same for any n: lanes blended in the destination's memory, and indices one byte
  // apart (their weights in the blend's own pass, lanes::BlendLanesIntoIndices), in one
  // call; the others a span at a time.
  void CompositeRun(std::uint8_t* d, const Lane* colour, const std::uint8_t* coverage, std::int32_t n) {
    const auto* c = reinterpret_cast<const std::uint8_t*>(colour);
    if (spans_ && ResampleDest<Dst>::kInPlace && context_.dStep == kLaneBytes)
      return lanes::RecolourBlend(context_.isa, lanes::IdentityOp{}, rule_, d, c, coverage, n);
    if constexpr (std::is_same_v<Dst, DestPal8>) {
      if (spans_ && context_.dStep == DestPal8::kPixelBytes) return BlendIntoIndexRun(d, c, coverage, n);
    }
    for (std::int32_t x = 0; x < n; x += kSpanPixels)
      Composite(d + static_cast<std::ptrdiff_t>(x) * context_.dStep, colour + x, coverage + x,
                n - x < kSpanPixels ? n - x : kSpanPixels);
  }

  // Lanes that carry their coverage in the fourth byte (kCoverageShift) may blend in one
  // pass, their weights straight from those bytes (lanes::CoveredBlend), where the
  // destination takes four-byte lanes in its memory: by this rule, in which `transparent`,
  // the sampler's own threshold, at or below which a coverage counts as none, joins the
  // sink's. None where the frame takes another way: Composite then serves.
  // kTakesCoveredLanes: the destination's policy can (whether a frame does is the rule's).
  static constexpr bool kTakesCoveredLanes = ResampleDest<Dst>::kInPlace;
  std::optional<lanes::AlphaRule> CoveredRule(std::int32_t transparent) const {
    if (InPlaceRule() == nullptr) return std::nullopt;
    lanes::AlphaRule covered = rule_;
    const std::int16_t bound = lanes::ClampedBound(transparent);
    if (bound > covered.transparent) covered.transparent = bound;
    return covered;
  }

  // The rule a frame blends four-byte lanes straight into the destination's memory by
  // (lanes::RecolourBlend, as Composite does); none where it takes another way.
  const lanes::AlphaRule* InPlaceRule() const {
    return spans_ && ResampleDest<Dst>::kInPlace && context_.dStep == kLaneBytes ? &rule_ : nullptr;
  }

  // A destination of 5-5-5 words may take a 5-5-5 source's samples as words and blend them
  // on their fields in one pass, neither side made lanes in memory (measured at a 1024
  // square: a 16-bit frame in half the time). Where the frame allows (SamplesInOnePass),
  // CompositeSamples stands for Composite on the samples' lanes. Indices keep their lanes:
  // the sampled row's palette lanes, made once, serve the rows that repeat it.
  template <class Src>
  static constexpr bool kOwnFormSamples = std::is_same_v<Dst, Dest555> && std::is_same_v<Src, Source555>;
  bool SamplesInOnePass() const { return spans_ && context_.dStep == Dst::kPixelBytes; }
  // n words one pixel apart.
  void CompositeSamples(std::uint8_t* d, const std::uint8_t* samples, const std::uint8_t* coverage, std::int32_t n) {
    lanes::RecolourBlendWords(context_.isa, lanes::IdentityOp{}, rule_, d, samples, coverage, n);
  }

 private:
  // Out of line: one copy for every kernel onto indices (inlined, each carried its own).
  [[gnu::noinline]] void BlendIntoIndexRun(std::uint8_t* d, const std::uint8_t* c, const std::uint8_t* coverage,
                                           std::int32_t n) const {
    lanes::BlendLanesIntoIndices<false>(context_.isa, rule_, paletteLanes_, palette_->inverseTable, d, c, coverage, n);
  }

  SpanContext context_;
  lanes::AlphaRule rule_;
  const InversePalette* palette_;
  std::int32_t level_, opaque_, transparent_;
  bool spans_;
  Lane paletteLanes_[Dst::kNeedsPalette ? InversePalette::kMaxEntries : 1];
  std::uint16_t w_[kSpanPixels];
  std::uint8_t touched_[kSpanPixels];
  alignas(32) Lane scratch_[kSpanPixels];
};

// The plane render's writes: every coverage byte into the alpha plane (byte 0 of its
// pixels), and the colour's bytes 0..2 into the colour plane (3 or more bytes a pixel) where
// the coverage is above the transparent threshold; the colour plane's other bytes are kept.
class ResamplePlaneSink {
 public:
  ResamplePlaneSink(std::int32_t colourStep, std::int32_t alphaStep, std::int32_t transparent)
      : isa_(BestLaneIsa()),
        colourStep_(colourStep),
        alphaStep_(alphaStep),
        // Written unblended: weight 256 above the threshold, 0 (kept) at or below it.
        rule_{lanes::ClampedBound(transparent), -1, kOpaqueLevel, true} {
    NoteKernelTier(KernelTierKind::kConvertedSpans, isa_);
  }

  void Write(std::uint8_t* colourPlane, std::uint8_t* alphaPlane, const Lane* colour, const std::uint8_t* coverage,
             std::int32_t n) {
    if (alphaStep_ == 1) {
      std::memcpy(alphaPlane, coverage, static_cast<std::size_t>(n));
    } else {
      for (std::int32_t i = 0; i < n; ++i) alphaPlane[static_cast<std::ptrdiff_t>(i) * alphaStep_] = coverage[i];
    }
    const auto* c = reinterpret_cast<const std::uint8_t*>(colour);
    if (colourStep_ == kLaneBytes) return lanes::RecolourBlend(isa_, lanes::IdentityOp{}, rule_, colourPlane, c, coverage, n);
    if (lanes::WeightsOf(rule_, coverage, 1, w_, touched_, n)) lanes::ToBytes(c, touched_, colourPlane, colourStep_, n);
  }

 private:
  LaneIsa isa_;
  std::int32_t colourStep_, alphaStep_;
  lanes::AlphaRule rule_;
  std::uint16_t w_[kSpanPixels];
  std::uint8_t touched_[kSpanPixels];
};

// --- the walk's next bytes ----------------------------------------------------------------
//
// A walk that draws a span of a row and then the same columns of the next row leaves the
// processor's own prefetching behind once a row is a page or more: the kernels ask for the
// next row's bytes of the span while they draw this one. `forWrite` when they will be written.
constexpr std::ptrdiff_t kCacheLineBytes = 64;
inline void PrefetchBytes(const std::uint8_t* p, std::ptrdiff_t bytes, bool forWrite) {
  for (std::ptrdiff_t o = 0; o < bytes; o += kCacheLineBytes) {
    if (forWrite) {
      __builtin_prefetch(p + o, 1);
    } else {
      __builtin_prefetch(p + o, 0);
    }
  }
}

// --- source pixels as lanes --------------------------------------------------------------
//
// Readers of one source pixel into a lane in the policy's precision: bytes 0..2 of 3 or
// more bytes (with 4 or more the fourth byte comes along: lanes never read it back), the
// fields of a 5-5-5 word, the palette's lane of an index.
struct LaneOfBytes {
  Lane operator()(const std::uint8_t* p) const {
    return p[0] | static_cast<Lane>(p[1]) << 8 | static_cast<Lane>(p[2]) << 16;
  }
};
struct LaneOfFourBytes {
  Lane operator()(const std::uint8_t* p) const { return LoadLane(p); }
};
struct LaneOfWord {
  Lane operator()(const std::uint8_t* p) const { return lanes::LaneOf555(p[0] | static_cast<std::uint32_t>(p[1]) << 8); }
};
struct LaneOfIndex {
  const Lane* table;  // the palette's 256 entries as lanes
  Lane operator()(const std::uint8_t* p) const { return table[p[0]]; }
};

// Calls f(reader) with the reader of Src for views of `bytesPerPixel`; an index source
// reads through `paletteLanes`.
template <class Src, class F>
void WithLaneReader(std::int32_t bytesPerPixel, const Lane* paletteLanes, F&& f) {
  if constexpr (std::is_same_v<Src, SourcePal8>) {
    (void)bytesPerPixel;
    f(LaneOfIndex{paletteLanes});
  } else if constexpr (std::is_same_v<Src, Source555>) {
    (void)paletteLanes;
    f(LaneOfWord{});
  } else {
    (void)paletteLanes;
    if (bytesPerPixel >= kLaneBytes) return f(LaneOfFourBytes{});
    f(LaneOfBytes{});
  }
}

}  // namespace tessera
