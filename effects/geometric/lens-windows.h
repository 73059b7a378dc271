// Magnify's samples of a span of four-byte pixels read as windows: where eight neighbouring
// columns of a strip sample source pixels that lie within eight pixels of the first (every
// magnification does), the eight samples are one 32-byte load of the source row from the
// first column's pixel on, permuted into place (AVX2); bilinear samples take their right
// neighbours from a second window one pixel on, and their lower ones from the row below.
// The lanes are the scalar reads' (LoadLane) byte for byte. A window never reaches past
// the colour view's row: blocks whose window would are read pixel by pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "compositing/lanes/instruction-set.h"
#include "compositing/lanes/lane.h"
#include "compositing/lanes/weights.h"
#include "effects/geometric/bilinear-lanes.h"

namespace tessera {

constexpr std::int32_t kWindowPixels = 8;  // samples a window gives: one AVX2 register of lanes
// Columns whose source offsets and fractions one strip table holds (on the stack).
constexpr std::int32_t kLensStripColumns = 16 * kSpanPixels;

// A strip's windows, planned once per strip from its columns' byte offsets.
struct LensWindows {
  // Per column, its pixel's place in its block's window (0..7); per block of eight columns,
  // whether its samples are one window's.
  std::int32_t place[kLensStripColumns];
  bool windowed[kLensStripColumns / kWindowPixels];
  bool any = false;  // the planned strip has a windowed block: worth the vector path

  // column: the strip's width offsets (rising); rowBytes: the bytes of a colour row;
  // neighbours: bilinear samples, which read one pixel more to the right; pixelBytes: 4,
  // or 2 for 5-5-5 words (windows of eight words).
  void Plan(const std::ptrdiff_t* column, std::int32_t width, std::ptrdiff_t rowBytes, bool neighbours,
            std::ptrdiff_t pixelBytes = kLaneBytes);
};

// n four-byte samples of `row` at `column` (one span, from a block's first column on).
void ReadLensWindows(LaneIsa isa, const LensWindows& w, std::int32_t first, const std::uint8_t* row,
                     const std::ptrdiff_t* column, std::int32_t n, Lane* out);

// The same n samples blended straight into n four-byte destination pixels from d on by
// their alpha bytes `a` (one apart) under rule r, as lanes::RecolourBlend on the samples'
// lanes would: each window goes from its register into the blend, no lane is stored (a
// 32-bit frame spent a third of its time storing and reloading them). AVX2 only: answers
// false, drawing nothing, on the other sets. The colour row must not be the destination's.
bool BlendLensWindows(LaneIsa isa, const LensWindows& w, std::int32_t first, const std::uint8_t* row,
                      const std::ptrdiff_t* column, const lanes::AlphaRule& r, std::uint8_t* d,
                      const std::uint8_t* a, std::int32_t n);

// The same span's four neighbours of each sample, `down` the colour view's row step.
void ReadLensQuadWindows(LaneIsa isa, const LensWindows& w, std::int32_t first, const std::uint8_t* row,
                         std::ptrdiff_t down, const std::ptrdiff_t* column, std::int32_t n, BilinearQuads& q);

// The same for pixels of 1 or 2 bytes (indices, 5-5-5 words; the windows planned for that
// size), the samples kept as the source holds them: corners[0..3] take each sample, its
// right, its lower and its lower right neighbour, pixelBytes apart; only the first
// `count` of them (1: the plain samples alone). A window's pixels are put in place by a
// byte shuffle (AVX2's machines).
constexpr std::int32_t kQuadCorners = 4;
void ReadLensSampleWindows(LaneIsa isa, const LensWindows& w, std::int32_t first, const std::uint8_t* row,
                           std::ptrdiff_t down, const std::ptrdiff_t* column, std::int32_t n, std::ptrdiff_t pixelBytes,
                           std::uint8_t* const* corners, std::int32_t count);

}  // namespace tessera
