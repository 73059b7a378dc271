// Line Skip's drawn rows into a colour plane of 3 or more bytes per pixel that are not lanes:
// every pixel above the transparent threshold takes its colour's three bytes unblended, the
// others keep theirs. A span of the row is read as lanes on both sides, each lane chosen by
// its alpha in vector code, and stored back whole: the copy family's plain loop branches on
// every pixel, which random alpha mispredicts.
//
// The palette's lanes are made once per frame, not once per band: a pattern of narrow bands
// would otherwise pay for them many times a frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/kernel-families.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/palette-indices.h"
#include "compositing/lanes/vector-ops.h"
#include "compositing/lanes/weights.h"
#include "compositing/pixel-formats.h"
#include "interface/inverse-palette.h"

namespace tessera {

// Pixels a span: long, so that the converters' calls and tails are paid rarely.
constexpr std::int32_t kPlaneSpanPixels = 4 * kSpanPixels;

template <class Src>
class PlaneRows {
 public:
  using Dst = DestBytes<Src::kBits>;

  // Without a palette (no row of the frame to draw) nothing reads the lanes.
  explicit PlaneRows(const InversePalette* palette) {
    if constexpr (Src::kNeedsPalette)
      if (palette != nullptr) lanes::PaletteLanes(*palette, paletteLanes_);
  }

  // Every row of the band: destination the colour plane's rows, colour and alpha the
  // sprite's, all of one size.
  void Draw(const KernelArgs& band) const {
    PartWalk w;
    if (!w.Start(band)) return;
    const std::int32_t transparent = band.transparentThreshold;
    for (std::int32_t y = 0; y < w.height; ++y) {
      for (std::int32_t x = 0; x < w.width; x += kPlaneSpanPixels) {
        const std::int32_t n = w.width - x < kPlaneSpanPixels ? w.width - x : kPlaneSpanPixels;
        const std::ptrdiff_t at = x;
        Span(w.d + at * w.dStep, w.dStep, w.c + at * w.cStep, w.cStep, w.a + at * w.aStep, w.aStep, transparent, n);
      }
      w.Advance(w.width);
      w.NextRow();
    }
  }

 private:
  void Span(std::uint8_t* d, std::int32_t dStep, const std::uint8_t* c, std::int32_t cStep, const std::uint8_t* a,
            std::int32_t aStep, std::int32_t transparent, std::int32_t n) const {
    alignas(32) std::uint8_t packed[kPlaneSpanPixels];
    if (aStep != 1) {
      for (std::int32_t i = 0; i < n; ++i) packed[i] = a[static_cast<std::ptrdiff_t>(i) * aStep];
      a = packed;
    }
    const lanes::AlphaRule rule{lanes::ClampedBound(transparent), -1, kOpaqueLevel, true};
    if (!lanes::AnyTouched(rule, a, n)) return;  // no pixel of the span changes
    alignas(32) Lane colour[kPlaneSpanPixels];
    alignas(32) Lane plane[kPlaneSpanPixels];
    auto* colourBytes = reinterpret_cast<std::uint8_t*>(colour);
    auto* planeBytes = reinterpret_cast<std::uint8_t*>(plane);
    Src::ReadLanes(isa_, c, cStep, paletteLanes_, colourBytes, n);
    Dst::ReadLanes(isa_, d, dStep, nullptr, planeBytes, n);
    const std::int32_t done = isa_ == LaneIsa::kScalar ? 0 : lanes::ForLaneIsa(isa_, [&](auto ops) TESSERA_LANE_LAMBDA {
      return TakeSteps(ops, a, rule.transparent, colourBytes, planeBytes, n);
    });
    for (std::int32_t i = done; i < n; ++i) plane[i] = a[i] > rule.transparent ? colour[i] : plane[i];
    Dst::WriteEveryLane(isa_, planeBytes, d, dStep, n);
  }

  // The plane's lanes whose alpha is above the bound take the colour's, a register at a
  // time; answers how many it covered.
  template <class Ops>
  static TESSERA_LANE_INLINE std::int32_t TakeSteps(Ops, const std::uint8_t* a, std::int32_t transparent,
                                                    const std::uint8_t* colour, std::uint8_t* plane, std::int32_t n) {
    const auto bound = Ops::Splat32(transparent);
    std::int32_t i = 0;
    for (; i + Ops::kLanes <= n; i += Ops::kLanes) {
      const auto on = Ops::Gt32(Ops::LoadBytesAs32(a + i), bound);
      std::uint8_t* p = plane + kLaneBytes * i;
      Ops::StoreLanes(p, Ops::Select(on, Ops::LoadLanes(colour + kLaneBytes * i), Ops::LoadLanes(p)));
    }
    return i;
  }

  LaneIsa isa_ = BestLaneIsa();
  Lane paletteLanes_[Src::kNeedsPalette ? InversePalette::kMaxEntries : 1] = {};
};

}  // namespace tessera
