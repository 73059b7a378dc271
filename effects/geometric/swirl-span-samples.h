// The samples of a span of one Swirl row: from the positions (swirl-span-positions.h), the
// coverage and colour of every pixel as a lane (lanes.h), plainly or bilinear, exactly as the
// per-pixel sampler gives them. A pixel outside the source box, or whose own sample pixel's
// coverage is not above the transparent threshold, has coverage 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/geometric/bilinear-lanes.h"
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
  BilinearQuads quads;  // the bilinear samples' neighbours
};

template <bool kInterpolate, class Reader>
void GatherTwisted(LaneIsa isa, const Reader& read, const TwistSources& s, const SpanPositions& p, std::int32_t n,
                   SpanSamples& out) {
  for (std::int32_t i = 0; i < n; ++i) {
    out.coverage[i] = 0;
    out.colour[i] = 0;  // blended with weight 0, but never read unset
    if constexpr (kInterpolate) out.quads.Clear(i);
    if ((p.inside >> i & 1u) == 0) continue;
    const std::uint8_t* a = s.alpha + p.alpha[i];
    if (a[0] <= s.transparentThreshold) continue;
    const std::uint8_t* c = s.colour + p.colour[i];
    if constexpr (kInterpolate) {
      out.coverage[i] = static_cast<std::uint8_t>(
          SampleBilinearByte(a, s.alphaRight, s.alphaDown, BilinearWeightsOf(p.tx[i], p.ty[i])));
      out.quads.Gather(i, read, c, s.colourRight, s.colourDown);
      out.quads.tx[i] = p.tx[i];
      out.quads.ty[i] = p.ty[i];
    } else {
      out.coverage[i] = a[0];
      out.colour[i] = read(c);
    }
  }
  if constexpr (kInterpolate) BlendBilinear(isa, out.quads, out.colour, n);
}

}  // namespace tessera
