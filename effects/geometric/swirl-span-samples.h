// The samples of a span of one Swirl row: from the positions (swirl-span-positions.h), the
// coverage and colour of every pixel as a lane (lanes.h), plainly or bilinear, exactly as the
// per-pixel sampler gives them. A pixel outside the source box, or whose own sample pixel's
// coverage is not above the transparent threshold, has coverage 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/geometric/swirl-span-positions.h"
#include "interface/bilinear.h"
#include "interface/lanes.h"
#include "interface/pixel-formats.h"

namespace tessera {

// How a source policy's pixel becomes a lane, per pixel size.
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

// The bilinear blend of four lanes, channel by channel.
inline Lane BilinearLane(const BilinearWeights& w, Lane p00, Lane p10, Lane p01, Lane p11) {
  Lane out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto at = [shift](Lane l) { return static_cast<std::int32_t>(l >> shift & 0xffu); };
    out |= static_cast<Lane>(Bilinear(w, at(p00), at(p10), at(p01), at(p11))) << shift;
  }
  return out;
}

// The two views a span samples, addressed from their centre pixels.
struct TwistSources {
  const std::uint8_t* alpha;
  std::ptrdiff_t alphaRight, alphaDown;
  const std::uint8_t* colour;
  std::ptrdiff_t colourRight, colourDown;
  std::int32_t transparentThreshold;
};

struct SpanSamples {
  alignas(32) Lane colour[kSpanPixels];
  alignas(32) std::uint8_t coverage[kSpanPixels];
};

template <bool kInterpolate, class Reader>
void GatherTwisted(const Reader& read, const TwistSources& s, const SpanPositions& p, std::int32_t n,
                   SpanSamples& out) {
  for (std::int32_t i = 0; i < n; ++i) {
    out.coverage[i] = 0;
    if ((p.inside >> i & 1u) == 0) continue;
    const std::uint8_t* a = s.alpha + p.alpha[i];
    if (a[0] <= s.transparentThreshold) continue;
    const std::uint8_t* c = s.colour + p.colour[i];
    if constexpr (kInterpolate) {
      const BilinearWeights w = BilinearWeightsOf(p.tx[i], p.ty[i]);
      out.coverage[i] = static_cast<std::uint8_t>(SampleBilinearByte(a, s.alphaRight, s.alphaDown, w));
      out.colour[i] = BilinearLane(w, read(c), read(c + s.colourRight), read(c + s.colourDown),
                                   read(c + s.colourDown + s.colourRight));
    } else {
      out.coverage[i] = a[0];
      out.colour[i] = read(c);
    }
  }
}

}  // namespace tessera
