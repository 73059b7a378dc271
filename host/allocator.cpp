#include "host/allocator.h"

#include <cstdlib>
#include <sstream>

#include "host/object-slots-host.h"

namespace tessera::host {
namespace {

ErrorCode TESSERA_CALL NoInterface(HostAllocator*, const Guid*, void** out) {
  *out = nullptr;
  return kErrNoInterface;
}
// Fills both counting entries of the table, so a release through the interface never ends the
// allocator's life.
std::uint32_t TESSERA_CALL Count(HostAllocator*) { return 1; }

}  // namespace

CountingAllocator::CountingAllocator() {
  static const HostAllocatorOps kOps = {{&NoInterface, &Count, &Count}, &Alloc, &Free};
  object_.iface.ops = &kOps;
  // Of() casts the interface pointer back to Object to reach this field, so iface must stay
  // Object's first member.
  object_.self = this;
}

CountingAllocator::~CountingAllocator() {
  for (auto& [block, size] : live_) std::free(block);
}

void* TESSERA_CALL CountingAllocator::Alloc(HostAllocator* self, std::uint32_t size) {
  CountingAllocator& a = Of(self);
  ++a.allocations_;
  const bool overBudget = size > a.budget_ || static_cast<std::uint64_t>(a.liveBytes_) > a.budget_ - size;
  if (a.failAll_ || (a.failAt_ != 0 && a.allocations_ == a.failAt_) || overBudget) {
    ++a.failed_;
    return nullptr;
  }
  // A zero-byte request still gets a distinct block, as a platform allocator gives one.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    ++a.failed_;
    return nullptr;
  }
  a.live_[block] = size;
  a.liveBytes_ += size;
  return block;
}

void TESSERA_CALL CountingAllocator::Free(HostAllocator* self, void* block) {
  if (block == nullptr) return;
  CountingAllocator& a = Of(self);
  auto it = a.live_.find(block);
  // An unknown block is only counted and never reaches std::free, so a double free leaves the heap
  // intact.
  if (it == a.live_.end()) {
    ++a.badFrees_;
    return;
  }
  a.liveBytes_ -= it->second;
  a.live_.erase(it);
  std::free(block);
}

std::string CountingAllocator::LeakReport() const {
  std::ostringstream out;
  for (const auto& [block, size] : live_) out << "leaked block of " << size << " bytes\n";
  return out.str();
}

}  // namespace tessera::host
