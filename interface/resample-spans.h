// Resample spans: the compositing end shared by the effects that resample (Rotate, Swirl,
// Magnify). Their kernels sample up to kSpanPixels neighbouring pixels of a destination row
// into lanes (lanes.h: the colour in the source policy's precision, the fourth byte free)
// with one coverage byte each, and hand them here:
//   ResampleSink<Dst>   the per-pixel rule (CompositeThresholded) on a destination of any
//                       row of resample-dispatch.h, through the lanes' weights and blend;
//   ResamplePlaneSink   the coverage into an alpha plane and, where it is above the
//                       transparent threshold, the colour's three bytes into a colour plane.
// The bytes are those of the plain per-pixel rule. A blend level outside 0..255 would give
// weights outside 0..256, so such frames composite pixel by pixel with the plain rule.
#pragma once

#include <cstdint>
#include <cstring>

#include "interface/inverse-palette.h"
#include "interface/lanes.h"
#include "interface/pixel-formats.h"
#include "interface/span-kernels.h"

namespace tessera {

namespace lanes {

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

// How the destination policies of the resample rows blend lanes (span-kernels.h's, and the
// unmasked words of 16-bit destinations fed by wide colour views).
template <class Dst>
struct ResampleDest : SpanDest<Dst> {};
struct Words555Unmasked {
  static void In(const SpanContext& s, const std::uint8_t* d, std::uint8_t* buffer, std::int32_t n) {
    lanes::From555(d, s.dStep, buffer, n);
  }
  static void Out(const SpanContext& s, const std::uint8_t* buffer, const std::uint8_t* touched, std::uint8_t* d,
                  std::int32_t n) {
    lanes::To555Unmasked(buffer, touched, d, s.dStep, n);
  }
};
template <>
struct ResampleDest<Dest555Unmasked> : SpanDestThroughLanes<Words555Unmasked> {};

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

 private:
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
        rule_{lanes::ClampedBound(transparent), -1, kOpaqueLevel, true} {}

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

}  // namespace tessera
