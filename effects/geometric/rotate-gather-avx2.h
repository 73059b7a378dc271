// Rotate's span sampling with AVX2 gathers, eight positions a step, chosen at run time when
// the processor has AVX2 and the views' offsets fit 32 bits. Each gather reads the 32 bits
// from where a pixel starts, the window moved back inside its row at the row's end (so
// nothing past a view's pixels is read) and shifted so that the pixel's bytes come first.
// Lanes and coverage are those of the scalar sampling in rotate-span-kernels.h.
#pragma once

#include <cstdint>
#include <type_traits>

#include "compositing/bilinear.h"
#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/pixel-formats.h"
#include "effects/geometric/gather-avx2.h"
#include "effects/geometric/rotate-turned-area.h"

namespace tessera {

#if TESSERA_LANES_AVX2

// One view's rows as the gathers address them.
struct GatherRows {
  const std::uint8_t* top = nullptr;
  std::int32_t down = 0, right = 0;
  std::int32_t lastWindow = 0;  // the byte offset of a row's last 32-bit window

  // False when a row is narrower than a window or an offset could exceed 32 bits.
  bool Start(const std::uint8_t* rowsTop, const PixelView& view) {
    constexpr std::int64_t kWindowBytes = 4;
    const std::int64_t rowBytes = static_cast<std::int64_t>(view.bounds.width) * view.bytesPerPixel;
    const std::int64_t rowStep = view.negRowBytes;
    const std::int64_t reach = static_cast<std::int64_t>(view.bounds.height) * (rowStep < 0 ? -rowStep : rowStep);
    if (rowBytes < kWindowBytes || reach + rowBytes > INT32_MAX) return false;
    top = rowsTop;
    down = view.negRowBytes;
    right = view.bytesPerPixel;
    lastWindow = static_cast<std::int32_t>(rowBytes - kWindowBytes);
    return true;
  }
};

TESSERA_AVX2_FUNCTION inline __m256i GatherPixels(const GatherRows& g, __m256i x, __m256i y) {
  const __m256i at = _mm256_mullo_epi32(x, _mm256_set1_epi32(g.right));
  const __m256i window = _mm256_min_epi32(at, _mm256_set1_epi32(g.lastWindow));
  const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(g.down)), window);
  const __m256i bytes = _mm256_i32gather_epi32(reinterpret_cast<const int*>(g.top), offset, 1);
  return _mm256_srlv_epi32(bytes, _mm256_slli_epi32(_mm256_sub_epi32(at, window), 3));
}

// A gathered source pixel's 32 bits as a lane of Src (the fourth byte free).
template <class Src>
TESSERA_AVX2_FUNCTION inline __m256i LanesOfGathered(__m256i bytes, const Lane* paletteLanes) {
  if constexpr (std::is_same_v<Src, SourcePal8>) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(paletteLanes),
                                  _mm256_and_si256(bytes, _mm256_set1_epi32(0xff)), kLaneBytes);
  } else if constexpr (std::is_same_v<Src, Source555>) {
    const __m256i b = _mm256_and_si256(bytes, _mm256_set1_epi32(kBlueLaneBits555));
    const __m256i g = _mm256_and_si256(_mm256_slli_epi32(bytes, kGreenWordToLane), _mm256_set1_epi32(kGreenLaneBits555));
    const __m256i r = _mm256_and_si256(_mm256_slli_epi32(bytes, kRedWordToLane), _mm256_set1_epi32(kRedLaneBits555));
    return _mm256_or_si256(_mm256_or_si256(b, g), r);
  } else {
    (void)paletteLanes;
    return bytes;
  }
}

template <class Src, bool kInterpolate>
class TurnedGather {
 public:
  bool Start(const TurnedArea& area, const TurnFrame& f, const Lane* paletteLanes) {
    // Bilinear indices gather every neighbour and then its palette lane: slower than loads
    // (packed lanes, UsePacked, have the palette's lanes already).
    if (kInterpolate && Src::kNeedsPalette) return false;
    paletteLanes_ = paletteLanes;
    alphaPairs_ = f.alpha->bytesPerPixel == 1;
    colourPairs_ =
        kInterpolate && std::is_same_v<Src, SourceBytes<Src::kBits>> && f.colour->bytesPerPixel == kLaneBytes;
    return colour_.Start(area.colour, *f.colour) && alpha_.Start(area.alpha, *f.alpha);
  }

  // Bilinear taps from lanes packed `rowLanes` to a row (coverage-lanes.h), whose byte
  // offsets the caller knows to fit 32 bits: one load per pixel and row of neighbours.
  void UsePacked(const Lane* lanes, std::int32_t rowLanes) {
    packed_.top = reinterpret_cast<const std::uint8_t*>(lanes);
    packed_.down = rowLanes * kLaneBytes;
    packed_.right = kLaneBytes;
    packedRows_ = true;
  }

  // Samples positions from (u, v) on, stepping (du, dv), eight at a time: answers how many
  // of the n it sampled (a multiple of 8).
  TESSERA_AVX2_FUNCTION std::int32_t Sample(std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv,
                                            std::int32_t n, Lane* out, std::uint8_t* coverage) const {
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i pu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(steps, _mm256_set1_epi32(du)));
    __m256i pv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(steps, _mm256_set1_epi32(dv)));
    const __m256i stepU = _mm256_slli_epi32(_mm256_set1_epi32(du), 3);
    const __m256i stepV = _mm256_slli_epi32(_mm256_set1_epi32(dv), 3);
    const __m256i byte0 = _mm256_set1_epi32(0xff);
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
      // Inside the area positions are below 2^31: the logical shift gives columns and rows.
      const __m256i x = _mm256_srli_epi32(pu, 8), y = _mm256_srli_epi32(pv, 8);
      __m256i lanes, a32;
      if constexpr (kInterpolate) {
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i x1 = _mm256_add_epi32(x, one), y1 = _mm256_add_epi32(y, one);
        __m256i p[4];
        if (packedRows_) {
          PackedQuads(x, y, p);
        } else {
          ViewNeighbours(x, y, x1, y1, p);
        }
        lanes = lanes::BilinearQuads256(p, _mm256_and_si256(pu, byte0), _mm256_and_si256(pv, byte0));
        a32 = _mm256_srli_epi32(lanes, 24);
      } else {
        lanes = LanesOfGathered<Src>(GatherPixels(colour_, x, y), paletteLanes_);
        a32 = _mm256_and_si256(GatherPixels(alpha_, x, y), byte0);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), lanes);
      StoreCoverage(coverage + i, a32);
      pu = _mm256_add_epi32(pu, stepU);
      pv = _mm256_add_epi32(pv, stepV);
    }
    return i;
  }

 private:
  // The four neighbours' lanes of eight positions from the two views, each colour lane
  // with its coverage (0..255) in the fourth byte.
  TESSERA_AVX2_FUNCTION __attribute__((always_inline)) void ViewNeighbours(__m256i x, __m256i y, __m256i x1,
                                                                          __m256i y1, __m256i (&p)[4]) const {
    const __m256i byte0 = _mm256_set1_epi32(0xff);
    __m256i a[4];
    if (alphaPairs_) {
      // One window holds a pixel's coverage and its right neighbour's: x + 1 is inside.
      const __m256i upper = GatherPixels(alpha_, x, y), lower = GatherPixels(alpha_, x, y1);
      a[0] = _mm256_and_si256(upper, byte0);
      a[1] = _mm256_and_si256(_mm256_srli_epi32(upper, 8), byte0);
      a[2] = _mm256_and_si256(lower, byte0);
      a[3] = _mm256_and_si256(_mm256_srli_epi32(lower, 8), byte0);
    } else {
      a[0] = _mm256_and_si256(GatherPixels(alpha_, x, y), byte0);
      a[1] = _mm256_and_si256(GatherPixels(alpha_, x1, y), byte0);
      a[2] = _mm256_and_si256(GatherPixels(alpha_, x, y1), byte0);
      a[3] = _mm256_and_si256(GatherPixels(alpha_, x1, y1), byte0);
    }
    if (colourPairs_) {
      ColourPairs(x, y, p[0], p[1]);
      ColourPairs(x, y1, p[2], p[3]);
#pragma GCC unroll 4  // the quads stay in registers also at -O2
      for (int k = 0; k < 4; ++k) p[k] = _mm256_or_si256(p[k], _mm256_slli_epi32(a[k], 24));
    } else {
      p[0] = Neighbour(x, y, a[0]);
      p[1] = Neighbour(x1, y, a[1]);
      p[2] = Neighbour(x, y1, a[2]);
      p[3] = Neighbour(x1, y1, a[3]);
    }
  }

  // Packed pixels and their right neighbours (x + 1 is inside) on rows y and y + 1, as they
  // are, by loads (LoadPixelPairs).
  TESSERA_AVX2_FUNCTION __attribute__((always_inline)) void PackedQuads(__m256i x, __m256i y, __m256i (&p)[4]) const {
    constexpr int kFourBytesShift = 2;
    alignas(32) std::int32_t offsets[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets),
                       _mm256_add_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(packed_.down)),
                                        _mm256_slli_epi32(x, kFourBytesShift)));
    LoadPixelPairs(packed_.top, 0, offsets, p[0], p[1]);
    LoadPixelPairs(packed_.top, packed_.down, offsets, p[2], p[3]);
  }

  // A neighbour's colour lane with its coverage (0..255) in the fourth byte.
  TESSERA_AVX2_FUNCTION __m256i Neighbour(__m256i x, __m256i y, __m256i coverage) const {
    const __m256i c = _mm256_and_si256(LanesOfGathered<Src>(GatherPixels(colour_, x, y), paletteLanes_),
                                       _mm256_set1_epi32(static_cast<int>(kChannelBits)));
    return _mm256_or_si256(c, _mm256_slli_epi32(coverage, 24));
  }

  // Four-byte pixels: a pixel and its right neighbour as one 64-bit gather (x + 1 is
  // inside), split into the two neighbours' lanes with the fourth byte cleared.
  TESSERA_AVX2_FUNCTION void ColourPairs(__m256i x, __m256i y, __m256i& left, __m256i& right) const {
    constexpr int kFourBytesShift = 2;
    const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(y, _mm256_set1_epi32(colour_.down)),
                                            _mm256_slli_epi32(x, kFourBytesShift));
    GatherPixelPairs(colour_.top, offset, left, right);
  }

  GatherRows colour_, alpha_, packed_;
  bool packedRows_ = false;   // bilinear taps from packed lanes (UsePacked)
  bool alphaPairs_ = false;   // one byte per coverage pixel
  bool colourPairs_ = false;  // four bytes per colour pixel, read as they are
  const Lane* paletteLanes_ = nullptr;
};

#endif

}  // namespace tessera
