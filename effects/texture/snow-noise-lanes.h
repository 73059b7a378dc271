// Snow's channel rule on lanes (compositing/lanes/lane.h): every channel of lane i raised by noise[i], or
// lowered by noise[i] + 1 where its chroma bit is set, clamped to the precision's range.
//
// The noise bytes are each pixel's noise saturated at 255, which clamps alike: a noise of
// 255 or more takes a raised channel (at most 255) to the top of its range and a lowered
// one to 0, as the noise itself does. So in bytes: a raised channel is the saturating sum
// c + n, a lowered one (c - n) - 1 with saturating differences, and at 5 bits either is
// then held to 31 (wide colour views may hold bytes above 31).
#pragma once

#include <cstdint>
#include <cstring>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/one-pass.h"
#include "compositing/lanes/vector-ops.h"
#include "effects/texture/plasma-row.h"
#include "effects/texture/snow-chroma.h"
#include "effects/texture/snow-noise-rule.h"

namespace tessera {

constexpr std::uint8_t kNoiseByteMax = 255;

// The chroma bits as the lane bytes they lower.
inline Lane LoweredLaneBytes(std::int32_t chromaBits) {
  constexpr Lane kRed = 0xff0000u, kGreen = 0xff00u, kBlue = 0xffu;
  return ((chromaBits & kChromaRedBit) != 0 ? kRed : 0) | ((chromaBits & kChromaGreenBit) != 0 ? kGreen : 0) |
         ((chromaBits & kChromaBlueBit) != 0 ? kBlue : 0);
}

namespace snow_lanes {

template <int Bits>
TESSERA_LANE_ENTRY void NoiseScalar(Lane lowered, const std::uint8_t* in, const std::uint8_t* noise, std::uint8_t* out,
                        std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    const Lane l = LoadLane(in + kLaneBytes * i);
    Lane result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::int32_t c = static_cast<std::int32_t>(l >> shift & 0xffu);
      result |= static_cast<Lane>(SnowChannel<Bits>(c, noise[i], static_cast<std::int32_t>(lowered >> shift & 1u)))
                << shift;
    }
    StoreLane(out + kLaneBytes * i, result);
  }
}

// Whole registers of lanes; answers how many it recoloured.
template <int Bits, class Ops>
TESSERA_LANE_INLINE std::int32_t NoiseSteps(Ops, Lane lowered, const std::uint8_t* in, const std::uint8_t* noise,
                                            std::uint8_t* out, std::int32_t n, bool falling = false) {
  const auto low = Ops::Splat32(static_cast<std::int32_t>(lowered));
  const auto one = Ops::Splat8(1);
  const auto top = Ops::Splat8(static_cast<std::uint8_t>(ChannelMax<Bits>()));
  const std::int32_t whole = n - n % Ops::kLanes;
  for (std::int32_t j = 0; j < whole; j += Ops::kLanes) {
    const std::int32_t i = falling ? whole - Ops::kLanes - j : j;
    const auto nz = Ops::SpreadBytes(noise + i);  // each noise byte in its lane's four bytes
    const auto c = Ops::LoadLanes(in + kLaneBytes * i);
    const auto raised = Ops::AddSat8U(c, nz);
    const auto lower = Ops::SubSat8U(Ops::SubSat8U(c, nz), one);
    auto v = Ops::Select(low, lower, raised);
    if constexpr (Bits == kPackedPrecision) v = Ops::Min8U(v, top);
    Ops::StoreLanes(out + kLaneBytes * i, v);
  }
  return whole;
}

// out = the noise rule on n lanes of in (which may be out) from column x on, the noise bytes
// those of a row of entries (plasma-row.h): a span of kSpanPixels at a time, each reading its
// entries without a wrap, all in one call of the instruction set's body. Falling, from the
// span's end (compositing/lanes/one-pass.h says why).
template <int Bits, lanes::SpanOrder kOrder>
inline void Noise(LaneIsa isa, Lane lowered, const std::uint8_t* in, const std::uint8_t* row, std::int32_t x,
                  std::uint8_t* out, std::int32_t n) {
  constexpr bool falling = kOrder == lanes::SpanOrder::kFalling;
  const auto spans = [&](auto body) TESSERA_LANE_LAMBDA {
    const std::int32_t count = (n + kSpanPixels - 1) / kSpanPixels;
    for (std::int32_t j = 0; j < count; ++j) {
      const std::int32_t i = (falling ? count - 1 - j : j) * kSpanPixels;
      const std::int32_t m = n - i < kSpanPixels ? n - i : kSpanPixels;
      body(in + kLaneBytes * i, row + PlasmaRowEntry(x + i), out + kLaneBytes * i, m);
    }
  };
  if (isa == LaneIsa::kScalar) {  // the plain loop
    return spans([&](const std::uint8_t* from, const std::uint8_t* noise, std::uint8_t* to, std::int32_t m) {
      NoiseScalar<Bits>(lowered, from, noise, to, 0, m);
    });
  }
  lanes::ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA {
    const auto steps = [&](const std::uint8_t* from, const std::uint8_t* noise, std::uint8_t* to,
                           std::int32_t m) TESSERA_LANE_LAMBDA {
      const std::int32_t done = NoiseSteps<Bits>(ops, lowered, from, noise, to, m, falling);
      if (done < m) NoiseScalar<Bits>(lowered, from, noise, to, done, m);
    };
    spans(steps);
  });
}

}  // namespace snow_lanes
}  // namespace tessera
