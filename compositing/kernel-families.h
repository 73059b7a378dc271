// The three compositing families, as walkers over the parts of a render.
//
// A walker steps the destination, colour and alpha parts in step, top row first, and
// applies the family's compositing rule to the colour that the effect's rule computes.
// The effect's rule is a functor:
//     void BeginRow(std::int32_t y);              // y: row of the part, 0 at the top
//     Rgb operator()(Rgb colour, std::int32_t x);  // x: column of the part; returns c'
// where colour and c' are in the source's precision (Src::kBits). c' may also be a type
// derived from Rgb that the destination policy stores in its own way when unblended.
#pragma once

#include <cstdint>

#include "compositing/kernel-tier.h"
#include "compositing/pixel-formats.h"
#include "interface/inverse-palette.h"
#include "interface/pixel-view.h"

namespace tessera {

using RunCount = std::uint16_t;

enum class Family { kPerPixel, kWholeSprite, kCopy };

// What every kernel of a frame reads: the three parts and the compositing inputs.
struct KernelArgs {
  PixelView* destination;
  PixelView* colour;
  PixelView* alpha;
  const RunCount* runs;  // alpha run list (whole-sprite family only)
  const InversePalette* palette;
  std::int32_t blendLevel;
  std::int32_t opaqueThreshold;
  std::int32_t transparentThreshold;
};

// The top rows and steps of the three parts; empty when any part has no pixel memory.
struct PartWalk {
  std::uint8_t* d = nullptr;
  std::uint8_t* c = nullptr;
  std::uint8_t* a = nullptr;
  std::int32_t width = 0, height = 0;
  std::int32_t dStep = 0, cStep = 0, aStep = 0;  // bytes per pixel
  std::int32_t dBack = 0, cBack = 0, aBack = 0;  // back steps

  bool Start(const KernelArgs& k) {
    std::int32_t de = kOk, ce = kOk, ae = kOk;
    d = k.destination->TopRow(&de);
    c = k.colour->TopRow(&ce);
    a = k.alpha->TopRow(&ae);
    if (de != kOk || ce != kOk || ae != kOk || d == nullptr || c == nullptr || a == nullptr) return false;
    width = k.destination->bounds.width;
    height = k.destination->bounds.height;
    dStep = k.destination->bytesPerPixel;
    cStep = k.colour->bytesPerPixel;
    aStep = k.alpha->bytesPerPixel;
    dBack = k.destination->backStep;
    cBack = k.colour->backStep;
    aBack = k.alpha->backStep;
    return true;
  }
  void Advance(std::int32_t pixels) {
    d += static_cast<std::ptrdiff_t>(pixels) * dStep;
    c += static_cast<std::ptrdiff_t>(pixels) * cStep;
    a += static_cast<std::ptrdiff_t>(pixels) * aStep;
  }
  void NextRow() {
    d += dBack;
    c += cBack;
    a += aBack;
  }
};

// Per-pixel family: every pixel of the parts by its alpha and the record's thresholds.
template <class Dst, class Src, class Rule>
void PerPixelFamily(const KernelArgs& k, Rule& rule) {
  static_assert(Dst::kBits == Src::kBits, "source and destination share a precision");
  PartWalk w;
  if (!w.Start(k)) return;
  NoteKernelTier(KernelTierKind::kPlain);
  for (std::int32_t y = 0; y < w.height; ++y) {
    rule.BeginRow(y);
    for (std::int32_t x = 0; x < w.width; ++x) {
      const std::int32_t alpha = w.a[0];
      if (alpha > k.transparentThreshold) {
        const auto c = rule(Src::Load(w.c, k.palette), x);
        CompositeThresholded<Dst>(w.d, c, alpha, k.blendLevel, k.opaqueThreshold,
                                  k.transparentThreshold, k.palette);
      }
      w.Advance(1);
    }
    w.NextRow();
  }
}

// Whole-sprite family: the run list's transparent runs are skipped, translucent runs
// blended by their alpha, opaque runs written (or blended by the level below 255). The
// thresholds are not consulted. Runs that overshoot the row are cut at its end, and a row
// whose runs end early leaves the rest of the row alone, so the walk stays inside the parts.
template <class Dst, class Src, class Rule>
void WholeSpriteFamily(const KernelArgs& k, Rule& rule) {
  static_assert(Dst::kBits == Src::kBits, "source and destination share a precision");
  PartWalk w;
  if (k.runs == nullptr || !w.Start(k)) return;
  NoteKernelTier(KernelTierKind::kPlain);
  const RunCount* run = k.runs;
  const bool opaqueLevel = k.blendLevel == kOpaqueLevel;
  for (std::int32_t y = 0; y < w.height; ++y) {
    rule.BeginRow(y);
    std::int32_t x = 0;
    for (;;) {
      const std::int32_t clear = run[0], soft = run[1], solid = run[2];
      run += 3;
      if (clear == 0 && soft == 0 && solid == 0) break;
      const std::int32_t skip = clear < w.width - x ? clear : w.width - x;
      w.Advance(skip);
      x += skip;
      const std::int32_t softEnd = x + (soft < w.width - x ? soft : w.width - x);
      for (; x < softEnd; ++x) {
        const auto c = rule(Src::Load(w.c, k.palette), x);
        Dst::Store(w.d, Blend(Dst::Load(w.d, k.palette), c, BlendWeight(w.a[0], k.blendLevel)),
                   k.palette);
        w.Advance(1);
      }
      const std::int32_t solidEnd = x + (solid < w.width - x ? solid : w.width - x);
      for (; x < solidEnd; ++x) {
        const auto c = rule(Src::Load(w.c, k.palette), x);
        if (opaqueLevel) {
          Dst::Store(w.d, c, k.palette);
        } else {
          Dst::Store(w.d, Blend(Dst::Load(w.d, k.palette), c, BlendWeight(w.a[0], k.blendLevel)),
                     k.palette);
        }
        w.Advance(1);
      }
    }
    // A row whose runs fall short still ends at the row's end.
    w.Advance(w.width - x);
    w.NextRow();
  }
}

// Copy family: every pixel above the transparent threshold receives c' unblended, as three
// bytes in the source's precision (the destination is an unpacked view of 3+ bytes).
// Kept out of line: inlined into an effect's kernel beside the span walks, its loop ran a
// fifth slower (Mosaic's copies onto 16-bit wide stages, measured against the baseline).
template <class Src, class Rule>
__attribute__((noinline)) void CopyFamily(const KernelArgs& k, Rule& rule) {
  PartWalk w;
  if (!w.Start(k)) return;
  NoteKernelTier(KernelTierKind::kPlain);
  for (std::int32_t y = 0; y < w.height; ++y) {
    rule.BeginRow(y);
    for (std::int32_t x = 0; x < w.width; ++x) {
      if (w.a[0] > k.transparentThreshold) StoreBytes(w.d, rule(Src::Load(w.c, k.palette), x));
      w.Advance(1);
    }
    w.NextRow();
  }
}

}  // namespace tessera
