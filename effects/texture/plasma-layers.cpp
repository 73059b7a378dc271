/*
 * Owns the arrays of the layers from seeding to release and moves their phases on.
 * ClearPlasmaLayers must come first on a new struct, because seeding begins by releasing whatever
 * the pointers hold. Seeding draws phases and steps from the thread's random source and zeroes the
 * walk arrays, which hold no real position until the layers are placed. AdvancePlasma then changes
 * the phases alone.
 */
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
  // The null test lets a partly allocated set be released, and nulling the pointer afterwards
  // keeps a second release from freeing the block again.
  if (block != nullptr) allocator->ops->Free(allocator, block);
  block = nullptr;
}

// A block of count elements of T (count * sizeof(T) fits 32 bits); false when the
// allocator has none.
template <class T>
bool Allocate(T*& block, std::int32_t count, HostAllocator* allocator) {
  const auto bytes = static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(sizeof(T));
  block = static_cast<T*>(allocator->ops->Alloc(allocator, bytes));
  return block != nullptr;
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
  // The largest block, 2n floats, must fit the allocator's 32-bit size: n < 2^29.
  const std::uint64_t phaseBytes = static_cast<std::uint64_t>(n) * kPhasesPerLayer * sizeof(float);
  // With n = 536870911 the block takes 4294967288 bytes and passes; one layer more makes 2^32 and
  // is refused. The test also keeps the signed product below from overflowing.
  if (phaseBytes > UINT32_MAX) return kErrOutOfMemory;
  const std::int32_t phaseElements = n * kPhasesPerLayer;
  // Allocated one after another; the first refusal ends the seeding with nothing kept.
  const bool allocated = Allocate(layers.phases, phaseElements, allocator) &&
                         Allocate(layers.phaseSteps, phaseElements, allocator) &&
                         Allocate(layers.cell, n, allocator) && Allocate(layers.rowStartCell, n, allocator) &&
                         Allocate(layers.column, n, allocator) && Allocate(layers.rowStartColumn, n, allocator);
  // The release at the top left every pointer null, so arrays not reached after a refusal are
  // still null and only the blocks obtained are freed.
  if (!allocated) {
    ReleasePlasmaLayers(layers, allocator);
    return kErrOutOfMemory;
  }
  for (std::int32_t j = 0; j < phaseElements; ++j)
    layers.phases[j] = static_cast<float>(NextPlasmaRandom() % kPhaseRange);
  // The division is between integers, before the fraction is added: 18467 / 16383 gives 1, hence a
  // step of 1.711.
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

// At speed factor 2 a phase of 41 with step 1.711 moves to 44.422.
void AdvancePlasma(PlasmaLayers& layers, float speedFactor) {
  const std::int32_t phaseCount = layers.count * kPhasesPerLayer;
  for (std::int32_t j = 0; j < phaseCount; ++j) {
    const double moved = static_cast<double>(layers.phases[j]) +
                         static_cast<double>(speedFactor) * static_cast<double>(layers.phaseSteps[j]);
    layers.phases[j] = static_cast<float>(moved);
  }
}

}  // namespace tessera
