// Swirl's bilinear samples of four-byte colour pixels with AVX2 gathers, eight pixels a
// step: each row's pixel and right neighbour as one 64-bit gather, the coverages as 32-bit
// windows of the alpha bytes, and the blend in registers (lanes::BilinearQuads256). A window
// starts at its first byte, or, where that would pass the last alpha byte the samples may
// read, as far back as it must, and is shifted so that the byte comes first: every byte read
// lies among the alpha bytes the samples may read (TwistSources). From a packed source
// (swirl-packed-source.h) each row's pixel and neighbour is one 64-bit load instead; its
// plain samples are loaded straight into registers and blended there.
#include "effects/geometric/gather-avx2.h"
#include "effects/geometric/swirl-span-samples.h"

namespace tessera {

#if TESSERA_LANES_AVX2
namespace {

constexpr std::int64_t kWindowBytes = 4;  // one 32-bit gather
constexpr int kByteBits = 8;

// The window of 32 bits over the alpha bytes from `at` on, shifted so that byte `at` is
// byte 0 (the next ones follow while the window lasts).
struct AlphaWindows {
  const int* alpha;
  __m256i lastStart;  // the last offset a window may start at

  TESSERA_AVX2_FUNCTION __attribute__((always_inline)) __m256i From(__m256i at) const {
    const __m256i start = _mm256_min_epi32(at, lastStart);
    const __m256i window = _mm256_i32gather_epi32(alpha, start, 1);
    return _mm256_srlv_epi32(window, _mm256_slli_epi32(_mm256_sub_epi32(at, start), 3));
  }
};

// From the packed lanes: the two rows of neighbours by loads, as they are, the own coverage
// the pixel's fourth byte.
TESSERA_AVX2_FUNCTION std::int32_t GatherPackedAvx2(const TwistSources& s, const SpanPositions& p, std::int32_t n,
                                                    SpanSamples& out) {
  const std::ptrdiff_t upper = s.packedCentre, lower = upper + s.colourDown;
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i q[4];
    LoadPixelPairs(s.packed, upper, p.colour + i, q[0], q[1]);
    LoadPixelPairs(s.packed, lower, p.colour + i, q[2], q[3]);
    const __m256i tx = _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(p.tx + i)));
    const __m256i ty = _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(p.ty + i)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.colour + i), lanes::BilinearQuads256(q, tx, ty));
    StoreCoverage(out.own + i, _mm256_srli_epi32(q[0], kCoverageShift));
  }
  return i;
}

// Plain samples of the packed lanes by eight loads into a register each step, blended there
// (lanes::CoveredBlend); the last ones through `scratch`'s lanes and masked loads and stores.
TESSERA_AVX2_FUNCTION void BlendPackedAvx2(const TwistSources& s, const SpanPositions& p, const lanes::AlphaRule& r,
                                           std::uint8_t* d, std::int32_t n, Lane* scratch) {
  using Ops = lanes::Avx2Ops;
  const std::uint8_t* const packed = s.packed;
  const std::ptrdiff_t centre = s.packedCentre;
  const auto lane = [&](std::int32_t at) TESSERA_AVX2_FUNCTION {
    return static_cast<int>(LoadLane(packed + (centre + p.colour[at])));
  };
  const lanes::CoveredBlend<Ops> blend(r);
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i cv = _mm256_setr_epi32(lane(i), lane(i + 1), lane(i + 2), lane(i + 3), lane(i + 4), lane(i + 5),
                                         lane(i + 6), lane(i + 7));
    if (!blend.Any({cv})) continue;
    auto* dp = reinterpret_cast<__m256i*>(d + std::ptrdiff_t{kLaneBytes} * i);
    _mm256_storeu_si256(dp, blend.Blended({_mm256_loadu_si256(dp)}, {cv}).v);
  }
  const std::int32_t m = n - i;
  if (m == 0) return;
  for (std::int32_t k = 0; k < m; ++k) scratch[k] = static_cast<Lane>(lane(i + k));
  std::uint8_t* dp = d + std::ptrdiff_t{kLaneBytes} * i;
  const auto* cp = reinterpret_cast<const std::uint8_t*>(scratch);
  Ops::StoreLanesFirst(dp, blend.Blended(Ops::LoadLanesFirst(dp, m), Ops::LoadLanesFirst(cp, m)), m);
}

TESSERA_AVX2_FUNCTION std::int32_t GatherAvx2(const TwistSources& s, const SpanPositions& p, std::int32_t n,
                                              SpanSamples& out) {
  const AlphaWindows windows{reinterpret_cast<const int*>(s.alpha),
                             _mm256_set1_epi32(static_cast<std::int32_t>(s.alphaEnd - kWindowBytes))};
  const __m256i byte0 = _mm256_set1_epi32(0xff);
  const __m256i colourDown = _mm256_set1_epi32(static_cast<std::int32_t>(s.colourDown));
  const __m256i alphaDown = _mm256_set1_epi32(static_cast<std::int32_t>(s.alphaDown));
  const __m256i alphaRight = _mm256_set1_epi32(static_cast<std::int32_t>(s.alphaRight));
  const bool alphaPairs = s.alphaRight == 1;  // a window holds a coverage and its right neighbour's
  std::int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i c = _mm256_load_si256(reinterpret_cast<const __m256i*>(p.colour + i));
    const __m256i at = _mm256_load_si256(reinterpret_cast<const __m256i*>(p.alpha + i));
    const __m256i below = _mm256_add_epi32(at, alphaDown);
    __m256i a[4];
    if (alphaPairs) {
      const __m256i upper = windows.From(at), lower = windows.From(below);
      a[0] = _mm256_and_si256(upper, byte0);
      a[1] = _mm256_and_si256(_mm256_srli_epi32(upper, kByteBits), byte0);
      a[2] = _mm256_and_si256(lower, byte0);
      a[3] = _mm256_and_si256(_mm256_srli_epi32(lower, kByteBits), byte0);
    } else {
      a[0] = _mm256_and_si256(windows.From(at), byte0);
      a[1] = _mm256_and_si256(windows.From(_mm256_add_epi32(at, alphaRight)), byte0);
      a[2] = _mm256_and_si256(windows.From(below), byte0);
      a[3] = _mm256_and_si256(windows.From(_mm256_add_epi32(below, alphaRight)), byte0);
    }
    __m256i q[4];
    GatherPixelPairs(s.colour, c, q[0], q[1]);
    GatherPixelPairs(s.colour, _mm256_add_epi32(c, colourDown), q[2], q[3]);
    for (int k = 0; k < 4; ++k) q[k] = _mm256_or_si256(q[k], _mm256_slli_epi32(a[k], kCoverageShift));
    const __m256i tx = _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(p.tx + i)));
    const __m256i ty = _mm256_cvtepu16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(p.ty + i)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.colour + i), lanes::BilinearQuads256(q, tx, ty));
    StoreCoverage(out.own + i, a[0]);
  }
  return i;
}

}  // namespace
#endif

void BlendPackedPlainAvx2([[maybe_unused]] const TwistSources& s, [[maybe_unused]] const SpanPositions& p,
                          [[maybe_unused]] const lanes::AlphaRule& r, [[maybe_unused]] std::uint8_t* d,
                          [[maybe_unused]] std::int32_t n, [[maybe_unused]] Lane* scratch) {
#if TESSERA_LANES_AVX2
  BlendPackedAvx2(s, p, r, d, n, scratch);
#endif
}

std::int32_t GatherTwistedQuadsAvx2([[maybe_unused]] LaneIsa isa, [[maybe_unused]] const TwistSources& s,
                                    [[maybe_unused]] const SpanPositions& p, [[maybe_unused]] std::int32_t n,
                                    [[maybe_unused]] SpanSamples& out) {
#if TESSERA_LANES_AVX2
  // The offsets fit 32 bits (TwistRange); a window needs four alpha bytes to lie in.
  if (isa == LaneIsa::kAvx2 && s.packed != nullptr) return GatherPackedAvx2(s, p, n, out);
  if (isa == LaneIsa::kAvx2 && s.alphaEnd - s.alphaFirst >= kWindowBytes) return GatherAvx2(s, p, n, out);
#endif
  return 0;
}

}  // namespace tessera
