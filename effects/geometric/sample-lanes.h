// Source pixels as lanes (lanes.h) for the resampling effects' span kernels: how each source
// policy's pixel reads as a lane, exactly the channels Src::Load gives, and one pixel's
// sample read plainly or bilinear (bilinear-lanes.h) as SampleColour reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "effects/geometric/bilinear-lanes.h"
#include "interface/bilinear.h"
#include "interface/inverse-palette.h"
#include "interface/lanes.h"
#include "interface/pixel-formats.h"

namespace tessera {

template <bool kFourBytes>
struct BytesLaneReader {
  Lane operator()(const std::uint8_t* p) const {
    if constexpr (kFourBytes) return LoadLane(p) & kChannelBits;
    return p[0] | static_cast<Lane>(p[1]) << 8 | static_cast<Lane>(p[2]) << 16;
  }
};
struct WordLaneReader {
  Lane operator()(const std::uint8_t* p) const { return lanes::LaneOf555(p[0] | static_cast<std::uint32_t>(p[1]) << 8); }
};
struct IndexLaneReader {
  const Lane* table;  // the palette's 256 entries as lanes
  Lane operator()(const std::uint8_t* p) const { return table[p[0]]; }
};

// Calls use(reader) with the reader of the source policy for a view of pixelBytes a pixel.
template <class Src, class Use>
void WithLaneReader(std::ptrdiff_t pixelBytes, const InversePalette* palette, Use&& use) {
  if constexpr (std::is_same_v<Src, SourcePal8>) {
    Lane table[InversePalette::kMaxEntries];
    lanes::PaletteLanes(*palette, table);
    use(IndexLaneReader{table});
  } else if constexpr (std::is_same_v<Src, Source555>) {
    use(WordLaneReader{});
  } else if (pixelBytes == kLaneBytes) {
    use(BytesLaneReader<true>{});
  } else {
    use(BytesLaneReader<false>{});
  }
}

// The colour at p as a lane: the pixel itself, or bilinear over its right and lower
// neighbours `right` and `down` bytes away.
template <bool kInterpolate, class Reader>
inline Lane SampleLane(const Reader& read, const std::uint8_t* p, std::ptrdiff_t right, std::ptrdiff_t down,
                       std::int32_t tx, std::int32_t ty) {
  if constexpr (kInterpolate) {
    return BilinearLane(BilinearWeightsOf(tx, ty), read(p), read(p + right), read(p + down), read(p + down + right));
  } else {
    (void)right, (void)down, (void)tx, (void)ty;
    return read(p);
  }
}

}  // namespace tessera
