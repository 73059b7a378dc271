#include "effects/geometric/lens-windows.h"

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
#endif

}  // namespace

void LensWindows::Plan(const std::ptrdiff_t* column, std::int32_t width, std::ptrdiff_t rowBytes, bool neighbours) {
  const std::ptrdiff_t reach = kWindowBytes + (neighbours ? kLaneBytes : 0);
  any = false;
  for (std::int32_t b = 0; b + kWindowPixels <= width; b += kWindowPixels) {
    const std::ptrdiff_t base = column[b];
    bool fits = base >= 0 && base <= rowBytes - reach;
    for (std::int32_t i = b; i < b + kWindowPixels; ++i) {
      const std::ptrdiff_t at = column[i] - base;
      fits = fits && at >= 0 && at < kWindowBytes;
      place[i] = static_cast<std::int32_t>(at / kLaneBytes);
    }
    windowed[b / kWindowPixels] = fits;
    any = any || fits;
  }
}

void ReadLensWindows([[maybe_unused]] LaneIsa isa, [[maybe_unused]] const LensWindows& w,
                     [[maybe_unused]] std::int32_t first, const std::uint8_t* row, const std::ptrdiff_t* column,
                     std::int32_t n, Lane* out) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return ReadWindowsAvx2(w, first, row, column, n, out);
#endif
  ReadPixels(row, column, 0, n, out);
}

void ReadLensQuadWindows([[maybe_unused]] LaneIsa isa, [[maybe_unused]] const LensWindows& w,
                         [[maybe_unused]] std::int32_t first, const std::uint8_t* row, std::ptrdiff_t down,
                         const std::ptrdiff_t* column, std::int32_t n, BilinearQuads& q) {
#if TESSERA_LANES_AVX2
  if (isa == LaneIsa::kAvx2) return ReadQuadWindowsAvx2(w, first, row, down, column, n, q);
#endif
  ReadQuads(row, down, column, 0, n, q);
}

}  // namespace tessera
