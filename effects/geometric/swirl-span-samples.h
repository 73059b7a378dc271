// The samples of a span of one Swirl row: from the positions (swirl-span-positions.h), the
// coverage and colour of every pixel as a lane (compositing/lanes/lane.h), plainly or bilinear, exactly as the
// per-pixel sampler gives them. A pixel outside the source box, or whose own sample pixel's
// coverage is not above the transparent threshold, has coverage 0 (its colour is then never
// written, whatever it holds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "compositing/bilinear.h"
#include "compositing/lanes/blend.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/pixel-formats.h"
#include "compositing/resample-spans.h"
#include "effects/geometric/bilinear-lanes.h"
#include "effects/geometric/coverage-lanes.h"
#include "effects/geometric/swirl-span-positions.h"

namespace tessera {

// The two views a span samples, addressed from their centre pixels.
struct TwistSources {
  const std::uint8_t* alpha;
  std::ptrdiff_t alphaRight, alphaDown;
  const std::uint8_t* colour;
  std::ptrdiff_t colourRight, colourDown;
  std::int32_t transparentThreshold;
  // The alpha bytes the samples may read, as offsets from the alpha centre: from alphaFirst
  // up to (not including) alphaEnd. Every byte between lies in the view's rows or between
  // them, in the host's pixel memory.
  std::int64_t alphaFirst = 0, alphaEnd = 0;
  // The frame's packed lanes (swirl-packed-source.h), addressed by the positions' offsets
  // from packedCentre bytes on, a row colourDown bytes long; none: the views are read.
  const std::uint8_t* packed = nullptr;
  std::int64_t packedCentre = 0;
  // Plain samples of the packed lanes outside the box read its lane of coverage 0 (the
  // positions then write no inside bytes).
  bool outsideLane = false;
  // And the writer reads and blends them itself (BlendPackedPlainAvx2, with AVX2):
  // GatherTwisted leaves them in the packed lanes.
  bool writerGathers = false;
};

// The alpha bytes of the pixels of the source box `box` (and with `neighbours` those one
// column right and one row down) of a view read by those steps.
inline void AlphaBytesOfBox(Rect box, bool neighbours, TwistSources& s) {
  const std::int64_t lastColumn = static_cast<std::int64_t>(box.right) - (neighbours ? 0 : 1);
  const std::int64_t lastRow = static_cast<std::int64_t>(box.bottom) - (neighbours ? 0 : 1);
  const auto at = [&](std::int64_t column, std::int64_t row) { return row * s.alphaDown + column * s.alphaRight; };
  const std::int64_t corners[] = {at(box.left, box.top), at(lastColumn, box.top), at(box.left, lastRow),
                                  at(lastColumn, lastRow)};
  s.alphaFirst = corners[0];
  s.alphaEnd = corners[0];
  for (std::int64_t c : corners) {
    s.alphaFirst = c < s.alphaFirst ? c : s.alphaFirst;
    s.alphaEnd = c > s.alphaEnd ? c : s.alphaEnd;
  }
  s.alphaEnd += s.alphaRight;
}

struct SpanSamples {
  alignas(32) Lane colour[kSpanPixels];
  alignas(32) std::uint8_t coverage[kSpanPixels];
  alignas(32) std::uint8_t own[kSpanPixels];  // the coverage of each sample's own pixel
  BilinearQuads quads;                        // the bilinear samples' neighbours
  // Where the writer gathers (TwistSources::writerGathers): what it reads them by, and
  // nothing above is written.
  const TwistSources* sources = nullptr;
  const SpanPositions* positions = nullptr;
};

// A lane's channels with the coverage byte at p in its fourth byte, which the blend of a
// lane never reads back into a channel: the bilinear blend of the lanes then blends the
// coverages too.
inline Lane WithCoverage(Lane colour, const std::uint8_t* p) {
  return (colour & kChannelBits) | static_cast<Lane>(p[0]) << kCoverageShift;
}

// Inside bytes that say every sample is inside: for samples outside the box that read a
// coverage of 0 (TwistSources::outsideLane).
struct EverySampleInside {
  alignas(32) std::uint8_t inside[kSpanPixels];
  constexpr EverySampleInside() : inside() {
    for (std::uint8_t& b : inside) b = 1;
  }
};
inline constexpr EverySampleInside kEverySampleInside{};

// Pixels from .. n - 1: coverage = the blended coverage (the colour's fourth byte) where the
// sample lies inside the box (inside[i] is not 0) and its own pixel's coverage is at least
// `above`, else 0.
inline void ChooseCoverageScalar(const std::uint8_t* inside, const std::uint8_t* own, std::int32_t above,
                                 SpanSamples& out, std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i) {
    const bool covered = inside[i] != 0 && own[i] >= above;
    out.coverage[i] = covered ? static_cast<std::uint8_t>(out.colour[i] >> kCoverageShift) : std::uint8_t{0};
  }
}

#if defined(__SSE2__)
// The fourth bytes of 16 lanes.
inline __m128i FourthBytes(const Lane* l) {
  constexpr int kLanesPerRegister = 4;
  const auto at = [l](int k) {
    return _mm_srli_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(l + kLanesPerRegister * k)), kCoverageShift);
  };
  return _mm_packus_epi16(_mm_packs_epi32(at(0), at(1)), _mm_packs_epi32(at(2), at(3)));
}
// own: the own coverages, or none when they are the colour's fourth bytes (plain samples).
inline void ChooseCoverageSse2(const std::uint8_t* inside, const std::uint8_t* own, std::int32_t above,
                               SpanSamples& out, std::int32_t n) {
  constexpr std::int32_t kBytes = 16;
  std::int32_t i = 0;
  if (above <= kChannelMax8) {
    const __m128i floor = _mm_set1_epi8(static_cast<char>(above)), zero = _mm_setzero_si128();
    for (; i + kBytes <= n; i += kBytes) {
      const __m128i blended = FourthBytes(out.colour + i);
      const __m128i mine = own != nullptr ? _mm_load_si128(reinterpret_cast<const __m128i*>(own + i)) : blended;
      const __m128i enough = _mm_cmpeq_epi8(_mm_max_epu8(mine, floor), mine);
      const __m128i outside = _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(inside + i)), zero);
      _mm_store_si128(reinterpret_cast<__m128i*>(out.coverage + i),
                      _mm_andnot_si128(outside, _mm_and_si128(enough, blended)));
    }
  }
  // Plain samples' own coverages are their lanes' fourth bytes.
  if (own == nullptr) {
    for (std::int32_t k = i; k < n; ++k) out.own[k] = static_cast<std::uint8_t>(out.colour[k] >> kCoverageShift);
    own = out.own;
  }
  ChooseCoverageScalar(inside, own, above, out, i, n);
}
#endif

// Bilinear samples of four-byte colour pixels over one-byte coverages, or of the packed
// lanes, eight a step (AVX2): the blended lanes into out.colour and the own coverages into
// out.own, as the scalar gathering and blend give them. Answers how many of the n it
// sampled (a multiple of 8; 0 without AVX2 or where the alpha bytes are too few for its
// windows).
std::int32_t GatherTwistedQuadsAvx2(LaneIsa isa, const TwistSources& s, const SpanPositions& p, std::int32_t n,
                                    SpanSamples& out);

// Plain samples of the packed lanes (their coverage in the fourth byte, outside ones on the
// lane of coverage 0) read once and blended into n four-byte destination pixels from d by
// rule r (lanes::CoveredBlend): eight at a time straight into registers, the last ones
// through `scratch`'s lanes. No coverage byte is made. AVX2 only (TwistSources::writerGathers);
// out of line, one copy for every kernel.
void BlendPackedPlainAvx2(const TwistSources& s, const SpanPositions& p, const lanes::AlphaRule& r, std::uint8_t* d,
                          std::int32_t n, Lane* scratch);

// Asks for the lines a span's samples lie in (and bilinear, those of the row below) before they
// are gathered, so that the misses of a twisted walk overlap instead of stalling the
// gathers one after the other. Neighbouring pixels mostly sample the same lines: one pixel
// in kAskedEvery stands for them. Measured at a 4096 square: plain 5.5 -> 4.8 ns a pixel,
// bilinear 8.9 -> 8.1; at 1024 bilinear 6.3 -> 5.9.
// Out of line, one copy for every kernel; the empty volatile statement keeps the compiler
// from dropping the calls of a function it would otherwise find without effect.
constexpr std::int32_t kAskedEvery = 4;
// Packed lanes (one read per tap, not two) are asked for half as often: measured at a 1024
// square, plain 2.65 -> 2.51 ns a pixel, bilinear alike.
constexpr std::int32_t kAskedEveryPacked = 8;
[[gnu::noinline]] inline void AskForSamples(const TwistSources& s, const SpanPositions& p, std::int32_t n,
                                            bool neighbours) {
  asm volatile("");
  if (s.packed != nullptr) {
    for (std::int32_t i = 0; i < n; i += kAskedEveryPacked) {
      const std::ptrdiff_t at = s.packedCentre + p.colour[i];
      __builtin_prefetch(s.packed + at);
      if (neighbours) __builtin_prefetch(s.packed + (at + s.colourDown));
    }
    return;
  }
  for (std::int32_t i = 0; i < n; i += kAskedEvery) {
    __builtin_prefetch(s.colour + p.colour[i]);
    if (neighbours) __builtin_prefetch(s.colour + p.colour[i] + s.colourDown);
    __builtin_prefetch(s.alpha + p.alpha[i]);
  }
}

// Every offset is read (the positions move samples outside the box inside it); the tests
// of the per-pixel sampler then only choose each pixel's coverage.
template <bool kInterpolate, class Reader>
void GatherTwisted(LaneIsa isa, const Reader& read, const TwistSources& s, const SpanPositions& p, std::int32_t n,
                   SpanSamples& out) {
  if (!kInterpolate && s.writerGathers) {
    out.sources = &s;
    out.positions = &p;
    return;
  }
  // The sources in locals: the stores below could alias s, so each field would otherwise be
  // read through s again for every pixel, and the 32-bit build has no register to spare.
  const std::uint8_t* const alpha = s.alpha;
  const std::uint8_t* const colour = s.colour;
  if constexpr (kInterpolate) {
    std::int32_t from = 0;  // the pixels before it are sampled and blended
    BilinearQuads& q = out.quads;
    if (s.packed != nullptr) {
      // The packed lanes (swirl-packed-source.h) hold colour and coverage as the taps take
      // them, at the positions' offsets: eight a step with AVX2, the rest one by one.
      from = GatherTwistedQuadsAvx2(isa, s, p, n, out);
      const std::uint8_t* const packed = s.packed;
      const std::ptrdiff_t centre = s.packedCentre, down = s.colourDown;
      for (std::int32_t i = from; i < n; ++i) {
        const std::uint8_t* l = packed + (centre + p.colour[i]);
        q.p00[i] = LoadLane(l);
        q.p10[i] = LoadLane(l + kLaneBytes);
        q.p01[i] = LoadLane(l + down);
        q.p11[i] = LoadLane(l + down + kLaneBytes);
        out.own[i] = static_cast<std::uint8_t>(q.p00[i] >> kCoverageShift);
      }
    } else {
      if constexpr (std::is_same_v<Reader, LaneOfFourBytes>) {
        if (s.colourRight == kLaneBytes) from = GatherTwistedQuadsAvx2(isa, s, p, n, out);
      }
      // The neighbours' colours first, then their coverage bytes: each pass keeps one view's
      // pointer and steps live, which eight registers hold without spilling.
      const std::ptrdiff_t colourRight = s.colourRight, colourDown = s.colourDown;
      const std::ptrdiff_t alphaRight = s.alphaRight, alphaDown = s.alphaDown;
      for (std::int32_t i = from; i < n; ++i) q.Gather(i, read, colour + p.colour[i], colourRight, colourDown);
      for (std::int32_t i = from; i < n; ++i) {
        const std::uint8_t* a = alpha + p.alpha[i];
        out.own[i] = a[0];
        q.p00[i] = WithCoverage(q.p00[i], a);
        q.p10[i] = WithCoverage(q.p10[i], a + alphaRight);
        q.p01[i] = WithCoverage(q.p01[i], a + alphaDown);
        q.p11[i] = WithCoverage(q.p11[i], a + alphaDown + alphaRight);
      }
    }
    if (from < n) q.Blend(isa, p.tx, p.ty, out.colour, n, from);
  } else if (s.packed != nullptr) {
    // The packed lanes (swirl-packed-source.h), coverage included, at the positions' offsets.
    const std::uint8_t* const packed = s.packed;
    const std::ptrdiff_t centre = s.packedCentre;
    for (std::int32_t i = 0; i < n; ++i) out.colour[i] = LoadLane(packed + (centre + p.colour[i]));
  } else {
    for (std::int32_t i = 0; i < n; ++i) out.colour[i] = WithCoverage(read(colour + p.colour[i]), alpha + p.alpha[i]);
  }
  // Above the threshold: own > t, with t clamped to -1..255 (own > 255 never holds).
  const std::int32_t t = s.transparentThreshold;
  const std::int32_t above = t < 0 ? 0 : t > kChannelMax8 ? kChannelMax8 + 1 : t + 1;
  const std::uint8_t* const inside = !kInterpolate && s.outsideLane ? kEverySampleInside.inside : p.inside;
#if defined(__SSE2__)
  if (isa != LaneIsa::kScalar) return ChooseCoverageSse2(inside, kInterpolate ? out.own : nullptr, above, out, n);
#endif
  if constexpr (!kInterpolate)
    for (std::int32_t i = 0; i < n; ++i) out.own[i] = static_cast<std::uint8_t>(out.colour[i] >> kCoverageShift);
  ChooseCoverageScalar(inside, out.own, above, out, 0, n);
}

}  // namespace tessera
