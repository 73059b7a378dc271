#include "effects/texture/plasma-layers.h"

#include <cstdint>

#include "effects/texture/plasma-random.h"

namespace tessera {
namespace {

constexpr int kPhasesPerLayer = 2;           // horizontal, vertical
constexpr std::int32_t kPhaseRange = 256;    // a phase starts at r mod 256
constexpr std::int32_t kStepDivisor = 16383;  // r / 16383 is 0, 1 or (r >= 32766) 2
constexpr double kStepFraction = 0.711;

template <class T>
void Release(T*& block, HostAllocator* allocator) {
  if (block != nullptr) allocator->ops->Free(allocator, block);
  block = nullptr;
}

// A block of count elements of T, or none when the allocator has none or the size does not
// fit the allocator's 32-bit argument.
template <class T>
T* Allocate(std::int32_t count, HostAllocator* allocator) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(T);
  if (bytes > UINT32_MAX) return nullptr;
  return static_cast<T*>(allocator->ops->Alloc(allocator, static_cast<std::uint32_t>(bytes)));
}

}  // namespace

void ClearPlasmaLayers(PlasmaLayers& layers) {
  layers.count = 0;
  layers.phases = nullptr;
  layers.phaseSteps = nullptr;
  layers.cell = nullptr;
  layers.rowStartCell = nullptr;
  layers.column = nullptr;
  layers.rowStartColumn = nullptr;
}

void ReleasePlasmaLayers(PlasmaLayers& layers, HostAllocator* allocator) {
  Release(layers.phases, allocator);
  Release(layers.phaseSteps, allocator);
  Release(layers.cell, allocator);
  Release(layers.rowStartCell, allocator);
  Release(layers.column, allocator);
  Release(layers.rowStartColumn, allocator);
  layers.count = 0;
}

ErrorCode SeedPlasmaLayers(PlasmaLayers& layers, std::int32_t n, HostAllocator* allocator) {
  ReleasePlasmaLayers(layers, allocator);
  if (n <= 0) return kOk;
  // 2n phases: n is below 2^31, so 2n fits 32 unsigned bits and the element count is exact.
  const std::uint32_t phaseCount = static_cast<std::uint32_t>(n) * kPhasesPerLayer;
  if (phaseCount > static_cast<std::uint32_t>(INT32_MAX)) return kErrOutOfMemory;
  const auto phaseElements = static_cast<std::int32_t>(phaseCount);
  layers.phases = Allocate<float>(phaseElements, allocator);
  layers.phaseSteps = Allocate<float>(phaseElements, allocator);
  layers.cell = Allocate<std::int32_t>(n, allocator);
  layers.rowStartCell = Allocate<std::int32_t>(n, allocator);
  layers.column = Allocate<std::int32_t>(n, allocator);
  layers.rowStartColumn = Allocate<std::int32_t>(n, allocator);
  if (layers.phases == nullptr || layers.phaseSteps == nullptr || layers.cell == nullptr ||
      layers.rowStartCell == nullptr || layers.column == nullptr || layers.rowStartColumn == nullptr) {
    ReleasePlasmaLayers(layers, allocator);
    return kErrOutOfMemory;
  }
  for (std::int32_t j = 0; j < phaseElements; ++j)
    layers.phases[j] = static_cast<float>(NextPlasmaRandom() % kPhaseRange);
  for (std::int32_t j = 0; j < phaseElements; ++j)
    layers.phaseSteps[j] = static_cast<float>(NextPlasmaRandom() / kStepDivisor + kStepFraction);
  for (std::int32_t i = 0; i < n; ++i) {
    layers.cell[i] = 0;
    layers.rowStartCell[i] = 0;
    layers.column[i] = 0;
    layers.rowStartColumn[i] = 0;
  }
  layers.count = n;
  return kOk;
}

void AdvancePlasma(PlasmaLayers& layers, float speedFactor) {
  const std::int32_t phaseCount = layers.count * kPhasesPerLayer;
  for (std::int32_t j = 0; j < phaseCount; ++j) {
    const double moved = static_cast<double>(layers.phases[j]) +
                         static_cast<double>(speedFactor) * static_cast<double>(layers.phaseSteps[j]);
    layers.phases[j] = static_cast<float>(moved);
  }
}

}  // namespace tessera
