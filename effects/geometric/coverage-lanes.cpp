#include "effects/geometric/coverage-lanes.h"

namespace tessera {

Lane* CoverageLanesFor(CoverageLanes& block, std::int64_t count, HostAllocator* allocator) {
  // Offsets into the block stay below 2^31 bytes, as the 32-bit gathers address them.
  constexpr std::int64_t kMaxLanes = INT32_MAX / kLaneBytes;
  if (count <= 0 || count > kMaxLanes || allocator == nullptr) return nullptr;
  if (count <= block.capacity) return block.lanes;
  ReleaseCoverageLanes(block, allocator);
  void* memory = allocator->ops->Alloc(allocator, static_cast<std::uint32_t>(count * kLaneBytes));
  if (memory == nullptr) return nullptr;
  block.lanes = static_cast<Lane*>(memory);
  block.capacity = static_cast<std::uint32_t>(count);
  return block.lanes;
}

void ReleaseCoverageLanes(CoverageLanes& block, HostAllocator* allocator) {
  if (block.lanes != nullptr) allocator->ops->Free(allocator, block.lanes);
  block = CoverageLanes{};
}

}  // namespace tessera
