// The walk of the plasma layers over a region of the sprite, pixel by pixel and row by row.
//
// PlacePlasmaLayers centres the map on the sprite (the region's whole-image rectangle) and
// puts each layer's cell at the region's top-left pixel; the layer then shows, at region
// pixel (x, y), the cell ((dx + ox + x) mod 320, (dy + oy + y) mod 200), where (dx, dy) is
// the region's corner relative to the centred map and (ox, oy) the layer's sway. The
// texture is thus fixed to the sprite: a partial redraw shows the cells of a full one.
//
// Moving on costs one add and one compare per layer; no division inside the pixel loop.
#pragma once

#include <cstdint>

#include "effects/texture/plasma-layers.h"
#include "effects/texture/plasma-map.h"
#include "interface/pixel-view.h"
#include "interface/wrapping.h"

namespace tessera {

constexpr std::int32_t kPlasmaCosEntries = 256;

// The layers' cosine table, entry i = trunc(cos((float)(2i * 3.141592654 / 256)) * 256):
// 256 at 0 down to -255 at 128.
void FillPlasmaCosTable(std::int32_t (&cos)[kPlasmaCosEntries]);

// Each layer's sway, from its phases: (cos[a] * 80) >> 8 columns and (cos[b] * 40) >> 8
// rows, where a and b are the integer parts of the phases reduced into 0..255.
struct PlasmaSway {
  std::int32_t columns, rows;
};
PlasmaSway LayerSway(const PlasmaLayers& layers, std::int32_t layer,
                     const std::int32_t (&cos)[kPlasmaCosEntries]);

// Places every layer at the region's top-left pixel (the region's bounds in sprite
// coordinates, its whole-image rectangle the sprite).
void PlacePlasmaLayers(PlasmaLayers& layers, const std::int32_t (&cos)[kPlasmaCosEntries],
                       const PixelView& region);

// The sum of the cells the layers show (0 to count * 255; wraps like the 32-bit machine).
inline std::int32_t PlasmaSum(const PlasmaLayers& layers, const std::uint8_t* cells) {
  std::uint32_t sum = 0;
  for (std::int32_t i = 0; i < layers.count; ++i) sum += cells[layers.cell[i]];
  return Wrap32(sum);
}
// Whether any layer shows a set cell.
inline bool PlasmaAnySet(const PlasmaLayers& layers, const std::uint8_t* cells) {
  for (std::int32_t i = 0; i < layers.count; ++i)
    if (cells[layers.cell[i]] != 0) return true;
  return false;
}

// Every layer one column on; after column 319 comes column 0 of the same row.
inline void PlasmaStep(PlasmaLayers& layers) {
  for (std::int32_t i = 0; i < layers.count; ++i) {
    ++layers.cell[i];
    if (++layers.column[i] == kPlasmaMapWidth) {
      layers.column[i] = 0;
      layers.cell[i] -= kPlasmaMapWidth;
    }
  }
}
// Every layer `pixels` columns on (pixels >= 0), with the same wrap.
inline void PlasmaSkip(PlasmaLayers& layers, std::int32_t pixels) {
  const std::int32_t columns = pixels % kPlasmaMapWidth;
  for (std::int32_t i = 0; i < layers.count; ++i) {
    layers.cell[i] += columns;
    layers.column[i] += columns;
    if (layers.column[i] >= kPlasmaMapWidth) {
      layers.column[i] -= kPlasmaMapWidth;
      layers.cell[i] -= kPlasmaMapWidth;
    }
  }
}
// Every layer back to the column its rows begin at, one map row down; after row 199 comes
// row 0.
inline void PlasmaNextRow(PlasmaLayers& layers) {
  for (std::int32_t i = 0; i < layers.count; ++i) {
    layers.rowStartCell[i] += kPlasmaMapWidth;
    if (layers.rowStartCell[i] >= kPlasmaMapCells) layers.rowStartCell[i] -= kPlasmaMapCells;
    layers.cell[i] = layers.rowStartCell[i];
    layers.column[i] = layers.rowStartColumn[i];
  }
}

// The walk as a rule sees it: pixels are visited left to right, perhaps with gaps (the
// walker skips pixels it does not draw), and rows top to bottom.
class PlasmaCursor {
 public:
  explicit PlasmaCursor(PlasmaLayers& layers) : layers_(layers) {}
  // Row y of the region (0 at the top, one more each call after the first).
  void BeginRow(std::int32_t y) {
    if (y != 0) PlasmaNextRow(layers_);
    next_ = 0;
  }
  // The layers at column x of the current row (x at or after the last one visited).
  void MoveTo(std::int32_t x) {
    if (x > next_) PlasmaSkip(layers_, x - next_);
    next_ = x;
  }
  // Past the column just visited.
  void Step() {
    PlasmaStep(layers_);
    ++next_;
  }

 private:
  PlasmaLayers& layers_;
  std::int32_t next_ = 0;  // the column the layers show now
};

}  // namespace tessera
