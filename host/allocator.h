// The host's allocator: counts blocks and bytes, can fail the Nth allocation on request,
// holds the live bytes within a budget, and reports what was never returned.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "interface/host-services.h"

namespace tessera::host {

class CountingAllocator {
 public:
  CountingAllocator();
  CountingAllocator(const CountingAllocator&) = delete;
  CountingAllocator& operator=(const CountingAllocator&) = delete;
  ~CountingAllocator();

  HostAllocator* Interface() { return &object_.iface; }

  // The nth allocation from now on (1 = the next one) answers none; 0 fails none.
  void FailAllocation(std::int64_t nth) { failAt_ = nth == 0 ? 0 : allocations_ + nth; }
  // Every allocation from now on answers none (until FailAllocation(0)).
  void FailAll(bool fail) { failAll_ = fail; }
  // An allocation that would take the live bytes past `bytes` answers none, as the
  // platform's allocator does when memory runs out; the effects answer their own error.
  void SetBudget(std::uint64_t bytes) { budget_ = bytes; }
  std::uint64_t Budget() const { return budget_; }

  std::int64_t Allocations() const { return allocations_; }  // calls to Alloc, failed ones too
  std::int64_t FailedAllocations() const { return failed_; }
  std::int64_t LiveBlocks() const { return static_cast<std::int64_t>(live_.size()); }
  std::int64_t LiveBytes() const { return liveBytes_; }
  std::int64_t BadFrees() const { return badFrees_; }  // blocks freed twice or never allocated
  // One line per live block, or empty.
  std::string LeakReport() const;

 private:
  struct Object {
    HostAllocator iface;
    CountingAllocator* self;
  };
  static void* TESSERA_CALL Alloc(HostAllocator* self, std::uint32_t size);
  static void TESSERA_CALL Free(HostAllocator* self, void* block);
  static CountingAllocator& Of(HostAllocator* a) { return *reinterpret_cast<Object*>(a)->self; }

  Object object_;
  std::map<void*, std::uint32_t> live_;
  std::int64_t allocations_ = 0;
  std::int64_t failed_ = 0;
  std::int64_t failAt_ = 0;
  bool failAll_ = false;
  std::int64_t liveBytes_ = 0;
  std::int64_t badFrees_ = 0;
  std::uint64_t budget_ = UINT64_MAX;  // no budget until one is set
};

}  // namespace tessera::host
