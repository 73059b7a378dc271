// The plasma layers: copies of the map laid over the sprite, each shifted by an offset that
// sways along a closed path. A layer's two phases (horizontal, vertical) pick the offset
// from the cosine table; they grow by their phase steps every drawn frame.
//
// The per-layer state is kept as arrays of one element per layer, all from the instance's
// allocator. Phases are at 2i (horizontal) and 2i + 1 (vertical).
#pragma once

#include <cstdint>

#include "interface/host-services.h"

namespace tessera {

struct PlasmaLayers {
  std::int32_t count;
  float* phases;      // table steps; never reduced, so they grow while the effect runs
  float* phaseSteps;  // per frame at speed factor 1: 0.711, 1.711 or 2.711
  // The walk (see plasma-walk.h), as offsets into the map's cells.
  std::int32_t* cell;            // the cell the layer shows at the current pixel
  std::int32_t* rowStartCell;    // the cell at the first pixel of the current row
  std::int32_t* column;          // the map column of cell
  std::int32_t* rowStartColumn;  // the column at the first pixel of every row
};

// Layers to seed when the first update gives no intensity, and on reset.
constexpr std::int32_t kDefaultPlasmaLayers = 4;

// No layers and no arrays.
void ClearPlasmaLayers(PlasmaLayers& layers);
// Returns every array to the allocator and leaves no layers.
void ReleasePlasmaLayers(PlasmaLayers& layers, HostAllocator* allocator);

// Replaces the layers by n new ones (a negative n counts as 0): all 2n phases are drawn
// from the random source first, phase[j] = r mod 256, then all 2n steps,
// phaseStep[j] = r / 16383 + 0.711 (integer division). The walk arrays are allocated anew.
// kErrOutOfMemory, with no layers left, when the arrays cannot be allocated or their size
// does not fit 32 bits.
ErrorCode SeedPlasmaLayers(PlasmaLayers& layers, std::int32_t n, HostAllocator* allocator);

// One drawn frame: phase[j] += speedFactor * phaseStep[j] in double precision, stored as float.
void AdvancePlasma(PlasmaLayers& layers, float speedFactor);

}  // namespace tessera
