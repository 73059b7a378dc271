// The plasma map: a fixed 320 by 200 grid of cells, each 0 or 255, a sparse scatter of set
// cells that Snow and Seurat lay over the sprite. The module carries it as a resource; each
// instance loads its own copy.
#pragma once

#include <cstdint>

#include "interface/host-services.h"

namespace tessera {

constexpr std::int32_t kPlasmaMapWidth = 320;
constexpr std::int32_t kPlasmaMapHeight = 200;
constexpr std::int32_t kPlasmaMapCells = kPlasmaMapWidth * kPlasmaMapHeight;  // one byte each
constexpr std::int32_t kPlasmaSetCells = 1853;  // cells at kPlasmaCellSet; the rest are 0
constexpr std::uint8_t kPlasmaCellSet = 255;

constexpr const char* kPlasmaMapType = "PLASMAMAP";
constexpr std::int32_t kPlasmaMapId = 110;

// Copies the module's map resource into a block of the instance's allocator. A missing or
// unloadable resource leaves *cells none and answers 0 (the effects then draw nothing);
// kErrOutOfMemory when the allocator has no block for the copy.
ErrorCode LoadPlasmaMap(HostCallback* callback, HostAllocator* allocator, std::uint8_t** cells);

}  // namespace tessera
