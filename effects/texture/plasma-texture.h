// What Snow and Seurat share: the cosine table, the instance's copy of the plasma map, the
// speed factor and the layers, with the property rules of both effects.
#pragma once

#include <cstdint>

#include "effects/texture/plasma-layers.h"
#include "effects/texture/plasma-row.h"
#include "effects/texture/plasma-walk.h"
#include "interface/effect-interface.h"

namespace tessera {

struct PlasmaTexture {
  std::int32_t cos[kPlasmaCosEntries];
  std::uint8_t* cells;  // kPlasmaMapCells bytes, or none when the resource is missing
  float speedFactor;    // speed / 7: multiplies the phase steps
  PlasmaLayers layers;
  std::uint8_t* rows;  // kPlasmaRowTableBytes for the frames' rows, from the first frame on
};

constexpr double kNormalSpeed = 7.0;  // #speed 7 moves the phases by their steps

// Creation: the table, the map loaded, speed factor 1, no layers, no row table. kErrOutOfMemory when the
// allocator has no block for the map.
ErrorCode InitPlasmaTexture(PlasmaTexture& t, const InstanceHeader& header);
// Destruction: the map's copy, the row table and every layer array back to the allocator.
void ReleasePlasmaTexture(PlasmaTexture& t, HostAllocator* allocator);

// The table for a frame's rows (plasma-row.h), allocated by the first frame that asks and
// kept; none when the allocator has no block for it (the frame is then not drawn).
std::uint8_t* PlasmaRowTable(PlasmaTexture& t, HostAllocator* allocator);

// A present #speed s: speedFactor = s / 7.0, as a float.
void SetPlasmaSpeed(PlasmaTexture& t, std::int32_t speed);
// #intensity: absent while there are no layers counts as 4; when present (or so taken) the
// layers are seeded anew. kErrOutOfMemory leaves no layers.
ErrorCode SetPlasmaIntensity(PlasmaTexture& t, std::int32_t intensity, HostAllocator* allocator);
// Reset: speed factor 1 and four layers seeded anew (none when memory is short).
void ResetPlasmaTexture(PlasmaTexture& t, HostAllocator* allocator);

}  // namespace tessera
