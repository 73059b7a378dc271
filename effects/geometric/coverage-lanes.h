// A sprite's colour and coverage packed into one lane per pixel (the colour's channels, the
// coverage in the fourth byte), made once per frame for the resampling walks whose taps land
// rows apart: each tap then reads one place instead of two. The block is kept by the
// effect and taken from the host's allocator only when a frame needs more than it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/vector-ops.h"
#include "compositing/resample-spans.h"
#include "interface/host-services.h"

namespace tessera {

struct CoverageLanes {
  Lane* lanes = nullptr;
  std::uint32_t capacity = 0;  // lanes the block holds
};

// Room for `count` lanes (the block grown when it holds fewer), or none when the count does
// not fit the allocator's sizes or the allocator has no memory: the walks then read the two
// views as before, so a frame draws the same either way.
Lane* CoverageLanesFor(CoverageLanes& block, std::int64_t count, HostAllocator* allocator);
void ReleaseCoverageLanes(CoverageLanes& block, HostAllocator* allocator);

// Whether a frame drawing `drawn` pixels gains by packing `copied` first. Sprites whose
// colour and coverage fit the first-level data cache together are drawn from the views: the
// gathers' misses the copy saves are few there. The copy is of the whole source, the walk of
// the pixels drawn: a frame drawing fewer than half as many pixels as it would copy reads
// the views.
constexpr std::int64_t kPackedFromPixels = 64 * 64;
constexpr std::int64_t kDrawnPerCopied = 2;
constexpr bool PackingPays(std::int64_t copied, std::int64_t drawn) {
  return copied >= kPackedFromPixels && drawn * kDrawnPerCopied >= copied;
}

namespace lanes {

// Four-byte colour pixels and coverage bytes side by side, a register of lanes a step;
// answers how many of the n it packed.
template <class Ops>
TESSERA_LANE_INLINE std::int32_t PackCoverageSteps(Ops, const std::uint8_t* colour, const std::uint8_t* alpha,
                                                   Lane* out, std::int32_t n) {
  const auto channels = Ops::Splat32(static_cast<std::int32_t>(kChannelBits));
  std::int32_t i = 0;
  for (; i + Ops::kLanes <= n; i += Ops::kLanes) {
    const auto c = Ops::And(Ops::LoadLanes(colour + kLaneBytes * i), channels);
    const auto a = Ops::template Shl32<kCoverageShift>(Ops::LoadBytesAs32(alpha + i));
    Ops::StoreLanes(reinterpret_cast<std::uint8_t*>(out + i), Ops::Or(c, a));
  }
  return i;
}

}  // namespace lanes

// n pixels of a row packed: the colour's lane through `read` with its channels alone, the
// coverage byte in the fourth byte. `colourRight` and `alphaRight` step to the next pixel.
template <class Read>
void PackCoverageLanes(const Read& read, const std::uint8_t* colour, std::ptrdiff_t colourRight,
                       const std::uint8_t* alpha, std::ptrdiff_t alphaRight, Lane* out, std::int32_t n) {
  std::int32_t i = 0;
  if constexpr (std::is_same_v<Read, LaneOfFourBytes>) {
    if (colourRight == kLaneBytes && alphaRight == 1)
      i = lanes::ForLaneIsa(BestLaneIsa(), [&](auto ops) TESSERA_LANE_LAMBDA {
        return lanes::PackCoverageSteps(ops, colour, alpha, out, n);
      });
  }
  for (; i < n; ++i)
    out[i] = (read(colour + i * colourRight) & kChannelBits) |
             static_cast<Lane>(alpha[i * alphaRight]) << kCoverageShift;
}

}  // namespace tessera
