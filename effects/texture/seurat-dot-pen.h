// How Seurat writes a dot: its shape as horizontal runs of pixels, known when the kernel is
// compiled, and a pen that holds the bytes a destination policy stores for the dot's
// colour repeated over a run, so that a run of a packed row is a few wide stores instead
// of a store per byte. 4-byte pixels whose policy stores three bytes keep their fourth
// byte: their runs are read, merged and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/vector-ops.h"
#include "compositing/pixel-formats.h"
#include "effects/texture/seurat-dots.h"

namespace tessera {

constexpr int kWideRun = 4;  // the longest run written at once: 4 pixels, at most 12 bytes
constexpr int kPairRun = 2;

// A run: `length` pixels right from (h, v) of the carrying pixel.
struct DotRun {
  int h, v, length;
};
struct DotRuns {
  int count;
  DotRun runs[kMaxDotPixels];
};

// The shape's pixels in runs of neighbours in a row, in the shape's order (a shape lists a
// row's pixels left to right).
constexpr DotRuns DotRunsOf(const DotShape& shape) {
  DotRuns r{0, {}};
  for (int i = 0; i < shape.count; ++i) {
    const Point p = shape.pixels[i];
    if (i > 0 && p.v == shape.pixels[i - 1].v && p.h == shape.pixels[i - 1].h + 1 &&
        r.runs[r.count - 1].length < kWideRun) {
      ++r.runs[r.count - 1].length;
    } else {
      r.runs[r.count++] = {p.h, p.v, 1};
    }
  }
  return r;
}

// How a destination's pixels take a pen's bytes.
enum class PenRows {
  kPacked,  // pixels of exactly the stored bytes, side by side
  kMerged,  // 4-byte pixels of three stored bytes, the fourth kept
};

// The bytes a policy stores for a colour, as the low bytes of a lane.
template <class Dst>
Lane StoredForm(Rgb c, const InversePalette* palette) {
  static_assert(Dst::kPixelBytes < kLaneBytes, "a stored pixel fits a lane beside a kept byte");
  std::uint8_t bytes[Dst::kPixelBytes];
  Dst::Store(bytes, c, palette);
  Lane form = 0;
  for (int i = 0; i < Dst::kPixelBytes; ++i) form |= static_cast<Lane>(bytes[i]) << (8 * i);
  return form;
}

template <int kBytes, PenRows kRows>
class DotPen {
 public:
  explicit DotPen(Lane form) : form_(form) {
    const std::uint64_t f = form;
    // One and two bytes repeated in a 32-bit word, then twice: no 64-bit multiply, which the
    // 32-bit build makes of three multiplications for every dot.
    const auto twice = [](std::uint32_t word) { return word | static_cast<std::uint64_t>(word) << 32; };
    if (kBytes == 1) lo_ = twice(form * 0x01010101u);
    if (kBytes == 2) lo_ = twice(form * 0x00010001u);
    if (kBytes == 3) {
      lo_ = f | f << 24 | f << 48;                               // f0 f1 f2 f0 f1 f2 f0 f1
      hi_ = static_cast<std::uint32_t>(form >> 16 | form << 8);  // f2 f0 f1 f2
    }
  }

  // `length` pixels from p, `step` bytes apart.
  template <int kLength>
  void Run(std::uint8_t* p, std::int32_t step) const {
    if constexpr (kRows == PenRows::kPacked && (kLength == kWideRun || kLength == kPairRun)) {
      constexpr std::size_t kRunBytes = static_cast<std::size_t>(kLength) * kBytes;
      if constexpr (kRunBytes <= sizeof lo_) {
#if defined(__SSE2__)
        // Eight bytes of a repeated 1- or 2-byte pixel from its 32-bit word in one register:
        // the 32-bit build would hold the 64-bit run in two, and spill them.
        if constexpr (kBytes <= 2 && kRunBytes == sizeof lo_) {
          const auto word = static_cast<std::uint32_t>(lo_);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_set1_epi32(static_cast<int>(word)));
          return;
        }
#endif
        std::memcpy(p, &lo_, kRunBytes);
      } else {
        std::memcpy(p, &lo_, sizeof lo_);
        std::memcpy(p + sizeof lo_, &hi_, kRunBytes - sizeof lo_);
      }
    } else if constexpr (kRows == PenRows::kMerged) {
      // A wide run is one register of the 16-byte set: its lanes' fourth bytes kept.
      using Ops = lanes::BaselineOps;
      if constexpr (lanes::kBaselineSteps && kLength == kWideRun && kLength == Ops::kLanes) {
        const auto fourth = Ops::Splat32(static_cast<std::int32_t>(kFourthByte));
        Ops::StoreLanes(p, Ops::Or(Ops::And(Ops::LoadLanes(p), fourth), Ops::Splat32(static_cast<std::int32_t>(form_))));
        return;
      }
      for (int i = 0; i < kLength; ++i, p += kLaneBytes) StoreLane(p, (LoadLane(p) & kFourthByte) | form_);
    } else {
      // The packed runs of other lengths, byte by byte.
      for (int i = 0; i < kLength; ++i, p += step)
        for (int b = 0; b < kBytes; ++b) p[b] = static_cast<std::uint8_t>(form_ >> (8 * b));
    }
  }

 private:
  Lane form_;
  std::uint64_t lo_ = 0;
  std::uint32_t hi_ = 0;
};

// The alpha plane's marks of a run: `length` bytes of coverage, `step` apart.
template <int kLength>
void MarkRun(std::uint8_t* p, std::int32_t step, std::uint8_t coverage) {
  if (step == 1) {
    std::memset(p, coverage, kLength);
    return;
  }
  for (int i = 0; i < kLength; ++i, p += step) *p = coverage;
}

// Calls each(h, v, length) for every run of the shape in order, each as a
// std::integral_constant so that the run is known where it is written.
template <const DotShape& kShape, class Each, int kIndex = 0>
void ForDotRuns(const Each& each) {
  constexpr DotRuns kRuns = DotRunsOf(kShape);
  if constexpr (kIndex < kRuns.count) {
    constexpr DotRun kRun = kRuns.runs[kIndex];
    each(std::integral_constant<int, kRun.h>{}, std::integral_constant<int, kRun.v>{},
         std::integral_constant<int, kRun.length>{});
    ForDotRuns<kShape, Each, kIndex + 1>(each);
  }
}

}  // namespace tessera
