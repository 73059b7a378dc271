/*
 * Carries one instance's plasma state from creation to release. InitPlasmaTexture must run first,
 * since the other functions test or free the pointers it sets. The row table and the layers are
 * allocated later, on demand.
 */
#include "effects/texture/plasma-texture.h"

#include "framework/no-value.h"

namespace tessera {

ErrorCode InitPlasmaTexture(PlasmaTexture& t, const InstanceHeader& header) {
  FillPlasmaCosTable(t.cos);
  t.speedFactor = 1.0f;
  // Done before the map load can fail, so that a release after kErrOutOfMemory meets null
  // pointers.
  ClearPlasmaLayers(t.layers);
  t.rows = nullptr;
  return LoadPlasmaMap(header.callback, header.allocator, &t.cells);
}

void ReleasePlasmaTexture(PlasmaTexture& t, HostAllocator* allocator) {
  if (t.cells != nullptr) allocator->ops->Free(allocator, t.cells);
  t.cells = nullptr;
  if (t.rows != nullptr) allocator->ops->Free(allocator, t.rows);
  t.rows = nullptr;
  ReleasePlasmaLayers(t.layers, allocator);
}

std::uint8_t* PlasmaRowTable(PlasmaTexture& t, HostAllocator* allocator) {
  constexpr auto kBytes = static_cast<std::uint32_t>(kPlasmaRowTableBytes);
  if (t.rows == nullptr) t.rows = static_cast<std::uint8_t*>(allocator->ops->Alloc(allocator, kBytes));
  return t.rows;
}

void SetPlasmaSpeed(PlasmaTexture& t, std::int32_t speed) {
  // The divisor is a double, so speed 3 gives about 0.4286 and not 0.
  t.speedFactor = static_cast<float>(speed / kNormalSpeed);
}

ErrorCode SetPlasmaIntensity(PlasmaTexture& t, std::int32_t intensity, HostAllocator* allocator) {
  if (!Present(intensity)) {
    // Existing layers keep their phases here, whereas a present intensity reseeds them even when
    // the count is unchanged.
    if (t.layers.count != 0) return kOk;
    intensity = kDefaultPlasmaLayers;
  }
  return SeedPlasmaLayers(t.layers, intensity, allocator);
}

void ResetPlasmaTexture(PlasmaTexture& t, HostAllocator* allocator) {
  t.speedFactor = 1.0f;
  SeedPlasmaLayers(t.layers, kDefaultPlasmaLayers, allocator);
}

}  // namespace tessera
