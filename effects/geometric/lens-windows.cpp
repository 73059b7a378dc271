#include "effects/geometric/lens-windows.h"

#include <cstring>

#include "compositing/lanes/blend.h"
#include "compositing/lanes/vector-ops.h"

namespace tessera {
namespace {

// The bytes a window of kWindowPixels four-byte pixels covers.
constexpr std::ptrdiff_t kWindowBytes = kWindowPixels * kLaneBytes;

inline void ReadPixels(const std::uint8_t* row, const std::ptrdiff_t* column, std::int32_t from, std::int32_t to,
                       Lane* out) {
  for (std::int32_t i = from; i < to; ++i) out[i] = LoadLane(row + column[i]);
}

inline void ReadQuads(const std::uint8_t* row, std::ptrdiff_t down, const std::ptrdiff_t* column, std::int32_t from,
                      std::int32_t to, BilinearQuads& q) {
  for (std::int32_t i = from; i < to; ++i) {
    const std::uint8_t* p = row + column[i];
    q.p00[i] = LoadLane(p);
    q.p10[i] = LoadLane(p + kLaneBytes);
    q.p01[i] = LoadLane(p + down);
    q.p11[i] = LoadLane(p + down + kLaneBytes);
  }
}

// The four neighbours of columns from..to-1, one by one, pixelBytes each.
inline void ReadQuadSamples(const std::uint8_t* row, const std::ptrdiff_t* column, const std::ptrdiff_t* offset,
                            std::ptrdiff_t pixelBytes, std::int32_t from, std::int32_t to,
                            std::uint8_t* const* corners, std::int32_t count) {
  for (std::int32_t i = from; i < to; ++i)
    for (std::int32_t k = 0; k < count; ++k)
      std::memcpy(corners[k] + i * pixelBytes, row + column[i] + offset[k], static_cast<std::size_t>(pixelBytes));
}

#if TESSERA_LANES_AVX2
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline __m256i Window(const std::uint8_t* p, __m256i place) {
  return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), place);
}
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline void Store(Lane* out, __m256i lanes) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), lanes);
}
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline __m256i PlaceOf(const LensWindows& w, std::int32_t at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w.place + at));
}

TESSERA_AVX2_FUNCTION void ReadWindowsAvx2(const LensWindows& w, std::int32_t first, const std::uint8_t* row,
                                           const std::ptrdiff_t* column, std::int32_t n, Lane* out) {
  std::int32_t i = 0;
  for (; i + kWindowPixels <= n; i += kWindowPixels) {
    if (w.windowed[(first + i) / kWindowPixels]) {
      Store(out + i, Window(row + column[i], PlaceOf(w, first + i)));
    } else {
      ReadPixels(row, column, i, i + kWindowPixels, out);
    }
  }
  ReadPixels(row, column, i, n, out);
}

TESSERA_AVX2_FUNCTION void ReadQuadWindowsAvx2(const LensWindows& w, std::int32_t first, const std::uint8_t* row,
                                               std::ptrdiff_t down, const std::ptrdiff_t* column, std::int32_t n,
                                               BilinearQuads& q) {
  std::int32_t i = 0;
  for (; i + kWindowPixels <= n; i += kWindowPixels) {
    if (w.windowed[(first + i) / kWindowPixels]) {
      const __m256i place = PlaceOf(w, first + i);
      const std::uint8_t* p = row + column[i];
      Store(q.p00 + i, Window(p, place));
      Store(q.p10 + i, Window(p + kLaneBytes, place));
      Store(q.p01 + i, Window(p + down, place));
      Store(q.p11 + i, Window(p + down + kLaneBytes, place));
    } else {
      ReadQuads(row, down, column, i, i + kWindowPixels, q);
    }
  }
  ReadQuads(row, down, column, i, n, q);
}

// Eight samples of a block: its window, or its pixels one by one.
TESSERA_AVX2_FUNCTION __attribute__((always_inline)) inline __m256i BlockSamples(const LensWindows& w,
                                                                                 std::int32_t block,
                                                                                 const std::uint8_t* row,
                                                                                 const std::ptrdiff_t* column) {
  if (w.windowed[block / kWindowPixels]) return Window(row + column[0], PlaceOf(w, block));
  alignas(32) Lane lanes[kWindowPixels];
  for (std::int32_t i = 0; i < kWindowPixels; ++i) lanes[i] = LoadLane(row + column[i]);
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

// RecolourBlendSteps' arithmetic (one-pass.h) with the identity op, on samples taken from
// their windows: the weights of eight alpha bytes in lanes, the blend of BlendBytes.
TESSERA_AVX2_FUNCTION void BlendWindowsAvx2(const LensWindows& w, std::int32_t first, const std::uint8_t* row,
                                            const std::ptrdiff_t* column, const lanes::AlphaRule& r,
                                            std::uint8_t* d, const std::uint8_t* a, std::int32_t n) {
  using Ops = lanes::Avx2Ops;
  const lanes::LaneWeights<Ops> weights(r);
  const auto blended = [&](Ops::V a32, Ops::V on, Ops::V dv, Ops::V cv) TESSERA_LANE_LAMBDA {
    const auto wOdd = Ops::Shl32<1>(Ops::And(on, weights.Weight(a32)));
    return lanes::BlendBytes<Ops>(dv, cv, lanes::EvenWeights<Ops>(wOdd), wOdd);
  };
  std::int32_t i = 0;
  {
    // Two blocks a step, the weights of both in one register of words (16 alpha bytes
    // weighed at once, and tested for any touched pixel once).
    const lanes::WordWeights<Ops> pairWeights(r);
    constexpr int kHalfBits = 16;
    constexpr std::ptrdiff_t kBlockBytes = kLaneBytes * kWindowPixels;
    for (; i + 2 * kWindowPixels <= n; i += 2 * kWindowPixels) {
      const auto a16 = Ops::LoadBytesAs16Paired(a + i);
      const auto on = pairWeights.Touched(a16);
      if (!Ops::AnyNonZero(on)) continue;
      const auto w2 = Ops::Shl<1>(Ops::And(on, pairWeights.Weight(a16)));
      std::uint8_t* dp = d + kLaneBytes * i;
      const Ops::V low{BlockSamples(w, first + i, row, column + i)};
      const Ops::V high{BlockSamples(w, first + i + kWindowPixels, row, column + i + kWindowPixels)};
      const auto evenLow = Ops::UnpackLo(w2, w2), evenHigh = Ops::UnpackHi(w2, w2);
      Ops::StoreLanes(dp, lanes::BlendBytes<Ops>(Ops::LoadLanes(dp), low, evenLow, Ops::ShrU32<kHalfBits>(evenLow)));
      Ops::StoreLanes(dp + kBlockBytes, lanes::BlendBytes<Ops>(Ops::LoadLanes(dp + kBlockBytes), high, evenHigh,
                                                               Ops::ShrU32<kHalfBits>(evenHigh)));
    }
  }
  for (; i + kWindowPixels <= n; i += kWindowPixels) {
    const auto a32 = Ops::LoadBytesAs32(a + i);
    const auto on = weights.Touched(a32);
    if (!Ops::AnyNonZero(on)) continue;
    std::uint8_t* dp = d + kLaneBytes * i;
    const Ops::V cv{BlockSamples(w, first + i, row, column + i)};
    Ops::StoreLanes(dp, blended(a32, on, Ops::LoadLanes(dp), cv));
  }
  const std::int32_t m = n - i;
  if (m == 0) return;
  alignas(32) Lane tail[kWindowPixels] = {};
  ReadPixels(row, column + i, 0, m, tail);
  const auto a32 = Ops::LoadBytesAs32First(a + i, m);
  std::uint8_t* dp = d + kLaneBytes * i;
  const auto cv = Ops::LoadLanes(reinterpret_cast<const std::uint8_t*>(tail));
  Ops::StoreLanesFirst(dp, blended(a32, weights.Touched(a32), Ops::LoadLanesFirst(dp, m), cv), m);
}

// Pixel p of a window of kBytes-byte pixels is its bytes kBytes * p on: a window of words
// is one 16-byte load, of indices an 8-byte one (no byte past the planned reach is read).
template <std::int32_t kBytes>
TESSERA_AVX2_FUNCTION void ReadQuadSampleWindowsAvx2(const LensWindows& w, std::int32_t first,
                                                     const std::uint8_t* row, const std::ptrdiff_t* column,
                                                     const std::ptrdiff_t* offset, std::int32_t n,
                                                     std::uint8_t* const* corners, std::int32_t count) {
  constexpr std::int32_t kWordBytes = 2;
  // A word's control is p * 0x0202 + 0x0100: its bytes 2p and 2p + 1.
  const __m128i spread = _mm_set1_epi16(0x0202), high = _mm_set1_epi16(0x0100);
  std::int32_t i = 0;
  for (; i + kWindowPixels <= n; i += kWindowPixels) {
    if (!w.windowed[(first + i) / kWindowPixels]) {
      ReadQuadSamples(row, column, offset, kBytes, i, i + kWindowPixels, corners, count);
      continue;
    }
    const __m256i place = PlaceOf(w, first + i);
    const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(place), _mm256_extracti128_si256(place, 1));
    const std::uint8_t* p = row + column[i];
    for (std::int32_t k = 0; k < count; ++k) {
      const auto* at = reinterpret_cast<const __m128i*>(p + offset[k]);
      auto* out = reinterpret_cast<__m128i*>(corners[k] + kBytes * i);
      if constexpr (kBytes == kWordBytes) {
        _mm_storeu_si128(out, _mm_shuffle_epi8(_mm_loadu_si128(at), _mm_add_epi16(_mm_mullo_epi16(words, spread), high)));
      } else {
        _mm_storel_epi64(out, _mm_shuffle_epi8(_mm_loadl_epi64(at), _mm_packus_epi16(words, words)));
      }
    }
  }
  ReadQuadSamples(row, column, offset, kBytes, i, n, corners, count);
}
#endif

// The plan for pixels of pixelBytes bytes. Inlined where the size is a constant, so that a
// pixel's place in its window is a shift (a division by the size given doubled the plan's
// share of a 32-bit bilinear frame).
__attribute__((always_inline)) inline void PlanWindows(LensWindows& w, const std::ptrdiff_t* column,
                                                       std::int32_t width, std::ptrdiff_t rowBytes, bool neighbours,
                                                       std::ptrdiff_t pixelBytes) {
  const std::ptrdiff_t windowBytes = kWindowPixels * pixelBytes;
  const std::ptrdiff_t reach = windowBytes + (neighbours ? pixelBytes : 0);
  w.any = false;
  for (std::int32_t b = 0; b + kWindowPixels <= width; b += kWindowPixels) {
    const std::ptrdiff_t base = column[b];
    bool fits = base >= 0 && base <= rowBytes - reach;
    for (std::int32_t i = b; i < b + kWindowPixels; ++i) {
      const std::ptrdiff_t at = column[i] - base;
      fits = fits && at >= 0 && at < windowBytes;
      w.place[i] = static_cast<std::int32_t>(at / pixelBytes);
    }
    w.windowed[b / kWindowPixels] = fits;
    w.any = w.any || fits;
  }
}

}  // namespace

void LensWindows::Plan(const std::ptrdiff_t* column, std::int32_t width, std::ptrdiff_t rowBytes, bool neighbours,
                       std::ptrdiff_t pixelBytes) {
  constexpr std::ptrdiff_t kWordBytes = 2, kIndexBytes = 1;  // 5-5-5 words, indices
  if (pixelBytes == kLaneBytes) return PlanWindows(*this, column, width, rowBytes, neighbours, kLaneBytes);
  if (pixelBytes == kWordBytes) return PlanWindows(*this, column, width, rowBytes, neighbours, kWordBytes);
  if (pixelBytes == kIndexBytes) return PlanWindows(*this, column, width, rowBytes, neighbours, kIndexBytes);
  PlanWindows(*this, column, width, rowBytes, neighbours, pixelBytes);
}

void ReadLensWindows([[maybe_unused]] LaneIsa isa, [[maybe_unused]] const LensWindows& w,
                     [[maybe_unused]] std::int32_t first, const std::uint8_t* row, const std::ptrdiff_t* column,
                     std::int32_t n, Lane* out) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return ReadWindowsAvx2(w, first, row, column, n, out);
#endif
  ReadPixels(row, column, 0, n, out);
}

bool BlendLensWindows([[maybe_unused]] LaneIsa isa, [[maybe_unused]] const LensWindows& w,
                      [[maybe_unused]] std::int32_t first, [[maybe_unused]] const std::uint8_t* row,
                      [[maybe_unused]] const std::ptrdiff_t* column, [[maybe_unused]] const lanes::AlphaRule& r,
                      [[maybe_unused]] std::uint8_t* d, [[maybe_unused]] const std::uint8_t* a,
                      [[maybe_unused]] std::int32_t n) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) {
    BlendWindowsAvx2(w, first, row, column, r, d, a, n);
    return true;
  }
#endif
  return false;
}

void ReadLensQuadWindows([[maybe_unused]] LaneIsa isa, [[maybe_unused]] const LensWindows& w,
                         [[maybe_unused]] std::int32_t first, const std::uint8_t* row, std::ptrdiff_t down,
                         const std::ptrdiff_t* column, std::int32_t n, BilinearQuads& q) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return ReadQuadWindowsAvx2(w, first, row, down, column, n, q);
#endif
  ReadQuads(row, down, column, 0, n, q);
}

void ReadLensSampleWindows([[maybe_unused]] LaneIsa isa, [[maybe_unused]] const LensWindows& w,
                           [[maybe_unused]] std::int32_t first, const std::uint8_t* row, std::ptrdiff_t down,
                           const std::ptrdiff_t* column, std::int32_t n, std::ptrdiff_t pixelBytes,
                           std::uint8_t* const* corners, std::int32_t count) {
  const std::ptrdiff_t offset[kQuadCorners] = {0, pixelBytes, down, down + pixelBytes};
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2 && pixelBytes == 2)
    return ReadQuadSampleWindowsAvx2<2>(w, first, row, column, offset, n, corners, count);
  if (isa == LaneIsa::kAvx2 && pixelBytes == 1)
    return ReadQuadSampleWindowsAvx2<1>(w, first, row, column, offset, n, corners, count);
#endif
  ReadQuadSamples(row, column, offset, pixelBytes, 0, n, corners, count);
}

}  // namespace tessera
