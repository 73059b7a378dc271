// Snow's channel rule on lanes (compositing/lanes/lane.h): every channel of lane i raised by noise[i], or
// lowered by noise[i] + 1 where its chroma bit is set, clamped to the precision's range.
//
// The noise bytes are each pixel's noise saturated at 255, which clamps alike: a noise of
// 255 or more takes a raised channel (at most 255) to the top of its range and a lowered
// one to 0, as the noise itself does. So in bytes: a raised channel is the saturating sum
// c + n, a lowered one (c - n) - 1 with saturating differences, and at 5 bits either is
// then held to 31 (wide colour views may hold bytes above 31).
//
// One formula serves every colouring: with F the lowered channels' bytes all ones, a
// lowered channel is the complement of a raised one of the complement, by n + 1:
// 255 - min(255, (255 - c) + (n + 1)) = max(0, c - n - 1), with n + 1 saturated too (at
// 255 both floor at 0). So c' = ((c ^ F) +sat (n +sat O)) ^ F, O the bytes 1 in the
// lowered channels and 0 elsewhere.
#pragma once

#include <cstddef>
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

// Which channels a frame's op may lower: none (white flecks, the default), where the rule
// is the saturating sum alone (measured: a ninth faster than the formula for any), or any.
enum class NoiseLook { kRaised, kAny };

// The rule as an op that reads a noise byte per pixel (compositing/lanes/map-op.h), so that
// the one-pass bodies recolour and blend with the noise in registers.
template <int Bits, NoiseLook kLook = NoiseLook::kAny>
struct NoiseOp {
  static constexpr bool kReadsBytes = true;
  template <class Ops>
  struct Constants {
    typename Ops::V flip, one, top;
  };

  Lane ApplyScalar(Lane l, std::uint8_t noise) const {
    Lane result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::int32_t c = static_cast<std::int32_t>(l >> shift & 0xffu);
      result |= static_cast<Lane>(SnowChannel<Bits>(c, noise, static_cast<std::int32_t>(lowered >> shift & 1u)))
                << shift;
    }
    return result;
  }
  template <class Ops>
  TESSERA_LANE_INLINE Constants<Ops> Prepare() const {
    constexpr Lane kLowBits = 0x010101u;
    return {Ops::Splat32(static_cast<std::int32_t>(lowered)),
            Ops::Splat32(static_cast<std::int32_t>(lowered & kLowBits)),
            Ops::Splat8(static_cast<std::uint8_t>(ChannelMax<Bits>()))};
  }
  template <class Ops>
  TESSERA_LANE_INLINE typename Ops::V Apply(const Constants<Ops>& k, typename Ops::V c,
                                            const std::uint8_t* noise) const {
    const auto nz = Ops::SpreadBytes(noise);  // each noise byte in its lane's four bytes
    auto v = Ops::AddSat8U(c, nz);            // every channel raised
    if constexpr (kLook == NoiseLook::kAny) {
      v = Ops::Xor(Ops::AddSat8U(Ops::Xor(c, k.flip), Ops::AddSat8U(nz, k.one)), k.flip);
    }
    if constexpr (Bits == kPackedPrecision) v = Ops::Min8U(v, k.top);
    return v;
  }

  Lane lowered;  // LoweredLaneBytes of the chroma bits: 0 where kRaised
};

// out = the noise rule on n lanes of in (which may be out) from column x on, the noise bytes
// those of a row of entries (plasma-row.h): a span of kSpanPixels at a time, each reading its
// entries without a wrap, all in one call of the instruction set's body. Falling, from the
// span's end (compositing/lanes/one-pass.h says why).
template <int Bits, lanes::SpanOrder kOrder>
inline void Noise(LaneIsa isa, Lane lowered, const std::uint8_t* in, const std::uint8_t* row, std::int32_t x,
                  std::uint8_t* out, std::int32_t n) {
  constexpr bool falling = kOrder == lanes::SpanOrder::kFalling;
  const NoiseOp<Bits> op{lowered};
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
      lanes::MapOpScalar(op, from, to, 0, m, noise);
    });
  }
  lanes::ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA {
    const auto steps = [&](const std::uint8_t* from, const std::uint8_t* noise, std::uint8_t* to,
                           std::int32_t m) TESSERA_LANE_LAMBDA {
      const std::int32_t done = lanes::MapOpSteps(ops, op, from, to, m, noise, falling);
      if (done < m) lanes::MapOpScalar(op, from, to, done, m, noise);
    };
    spans(steps);
  });
}

// The noise rule on n lanes of in from column x, blended by the alpha rule r (alpha a)
// into the 4-byte lanes d, in one pass from the end: the noise never leaves the registers.
// The row is drawn a period of the map at a time, whose entries run on without a wrap,
// the last period first, all in one call of the instruction set's body.
template <int Bits>
void NoiseBlend(LaneIsa isa, const NoiseOp<Bits>& op, const lanes::AlphaRule& r, std::uint8_t* d,
                const std::uint8_t* in, const std::uint8_t* a, const std::uint8_t* row, std::int32_t x,
                std::int32_t n) {
  const auto periods = [&](auto draw) TESSERA_LANE_LAMBDA {
    for (std::int32_t end = x + n; end > x;) {
      const std::int32_t periodStart = (end - 1) / kPlasmaMapWidth * kPlasmaMapWidth;
      const std::int32_t start = periodStart > x ? periodStart : x;
      const std::ptrdiff_t at = start - x;
      draw(d + kLaneBytes * at, in + kLaneBytes * at, a + at, end - start, row + PlasmaRowEntry(start));
      end = start;
    }
  };
  if (isa == LaneIsa::kScalar) {
    // The plain loops, the noise's lanes first a span at a time: the blend's plain loop is
    // then the one every rule's lanes take (a plain loop of its own for the noise costs the
    // module some 28 KB).
    return periods([&](std::uint8_t* to, const std::uint8_t* from, const std::uint8_t* alpha, std::int32_t m,
                       const std::uint8_t* noise) {
      alignas(32) Lane noisy[kSpanPixels];
      auto* out = reinterpret_cast<std::uint8_t*>(noisy);
      for (std::int32_t i = 0; i < m; i += kSpanPixels) {
        const std::int32_t span = m - i < kSpanPixels ? m - i : kSpanPixels;
        lanes::MapOpScalar(op, from + kLaneBytes * i, out, 0, span, noise + i);
        lanes::RecolourBlendPlain(lanes::IdentityOp{}, r, to + kLaneBytes * i, out, alpha + i, span);
      }
    });
  }
  const auto blend = [&](auto ops, const auto& look) TESSERA_LANE_LAMBDA {
    periods([&](std::uint8_t* to, const std::uint8_t* from, const std::uint8_t* alpha, std::int32_t m,
                const std::uint8_t* noise)
                TESSERA_LANE_LAMBDA { lanes::RecolourBlendFallingSteps(ops, look, r, to, from, alpha, m, noise); });
  };
  lanes::ForLaneIsa(isa, [&](auto ops) TESSERA_LANE_LAMBDA {
    if (op.lowered == 0) return blend(ops, NoiseOp<Bits, NoiseLook::kRaised>{0});
    blend(ops, op);
  });
}

}  // namespace snow_lanes
}  // namespace tessera
