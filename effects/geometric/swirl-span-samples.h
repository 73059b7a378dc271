// The samples of a span of one Swirl row: from the positions (swirl-span-positions.h), the
// coverage and colour of every pixel as a lane (lanes.h), plainly or bilinear, exactly as the
// per-pixel sampler gives them. A pixel outside the source box, or whose own sample pixel's
// coverage is not above the transparent threshold, has coverage 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/geometric/sample-lanes.h"
#include "effects/geometric/swirl-span-positions.h"
#include "interface/bilinear.h"
#include "interface/lanes.h"
#include "interface/pixel-formats.h"

namespace tessera {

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
    out.colour[i] = 0;  // blended with weight 0, but never read unset
    if ((p.inside >> i & 1u) == 0) continue;
    const std::uint8_t* a = s.alpha + p.alpha[i];
    if (a[0] <= s.transparentThreshold) continue;
    const std::uint8_t* c = s.colour + p.colour[i];
    out.coverage[i] = kInterpolate ? static_cast<std::uint8_t>(SampleBilinearByte(
                                          a, s.alphaRight, s.alphaDown, BilinearWeightsOf(p.tx[i], p.ty[i])))
                                    : a[0];
    out.colour[i] = SampleLane<kInterpolate>(read, c, s.colourRight, s.colourDown, p.tx[i], p.ty[i]);
  }
}

}  // namespace tessera
