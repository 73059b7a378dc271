#include "effects/texture/plasma-walk.h"

#include "effects/geometric/angle-tables.h"
#include "interface/wrapping.h"

namespace tessera {
namespace {

constexpr std::int32_t kSwayColumns = 80;  // the widest horizontal sway, in cells
constexpr std::int32_t kSwayRows = 40;     // the widest vertical sway
constexpr int kCosShift = 8;               // table entries are in 1/256
constexpr std::uint32_t kPhaseIndexMask = kPlasmaCosEntries - 1;

// The integer part of a phase (the x86 conversion: INT32_MIN beyond 32 bits), its low
// 8 bits: a negative phase lands in 0..255 too.
std::int32_t PhaseIndex(float phase) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(TruncToInt32(phase)) & kPhaseIndexMask);
}

// v reduced into 0..n - 1 for any 32-bit v.
std::int32_t Wrap(std::int32_t v, std::int32_t n) {
  const std::int32_t r = v % n;
  return r < 0 ? r + n : r;
}

}  // namespace

void FillPlasmaCosTable(std::int32_t (&cos)[kPlasmaCosEntries]) {
  for (std::int32_t i = 0; i < kPlasmaCosEntries; ++i) cos[i] = SwirlCosine(i);
}

PlasmaSway LayerSway(const PlasmaLayers& layers, std::int32_t layer,
                     const std::int32_t (&cos)[kPlasmaCosEntries]) {
  const std::int32_t a = PhaseIndex(layers.phases[2 * layer]);
  const std::int32_t b = PhaseIndex(layers.phases[2 * layer + 1]);
  // Arithmetic shifts: (-255 * 80) >> 8 = -80.
  return {(cos[a] * kSwayColumns) >> kCosShift, (cos[b] * kSwayRows) >> kCosShift};
}

void PlacePlasmaLayers(PlasmaLayers& layers, const std::int32_t (&cos)[kPlasmaCosEntries],
                       const PixelView& region) {
  // The map's cell (0, 0) when its 320 by 200 rectangle is centred on the sprite.
  const Rect& sprite = region.wholeImage;
  const std::int32_t mapLeft = Sub32(Add32(sprite.left, sprite.width >> 1), kPlasmaMapWidth >> 1);
  const std::int32_t mapTop = Sub32(Add32(sprite.top, sprite.height >> 1), kPlasmaMapHeight >> 1);
  const std::int32_t dx = Sub32(region.bounds.left, mapLeft);
  const std::int32_t dy = Sub32(region.bounds.top, mapTop);
  for (std::int32_t i = 0; i < layers.count; ++i) {
    const PlasmaSway sway = LayerSway(layers, i, cos);
    // Each term reduced first, so the sums cannot wrap before the reduction.
    const std::int32_t column = Wrap(Wrap(dx, kPlasmaMapWidth) + sway.columns, kPlasmaMapWidth);
    const std::int32_t row = Wrap(Wrap(dy, kPlasmaMapHeight) + sway.rows, kPlasmaMapHeight);
    layers.column[i] = column;
    layers.rowStartColumn[i] = column;
    layers.rowStartCell[i] = row * kPlasmaMapWidth + column;
    layers.cell[i] = layers.rowStartCell[i];
  }
}

}  // namespace tessera
