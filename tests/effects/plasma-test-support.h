// Stand-ins for the platform services the plasma code calls directly: an allocator that
// counts and can refuse, and a callback that counts resource sessions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

#include "interface/host-services.h"

namespace tessera::testing {

struct PlasmaTestAllocator {
  // Of casts the interface pointer back to the whole object, so iface has to stay the first
  // member.
  HostAllocator iface{&kOps};
  std::set<void*> live;
  int calls = 0;
  int failAt = 0;  // the call that answers none; 0: never

  static PlasmaTestAllocator& Of(HostAllocator* a) { return *reinterpret_cast<PlasmaTestAllocator*>(a); }
  static void* TESSERA_CALL Alloc(HostAllocator* self, std::uint32_t size) {
    PlasmaTestAllocator& t = Of(self);
    // The count goes up before the comparison, so calls number from 1 and failAt = 0 matches none.
    // A refused call is counted too.
    if (++t.calls == t.failAt) return nullptr;
    // malloc(0) may return null, which the caller would take for a refusal; one byte avoids that.
    void* p = std::malloc(size == 0 ? 1 : size);
    t.live.insert(p);
    return p;
  }
  static void TESSERA_CALL Free(HostAllocator* self, void* block) {
    if (block == nullptr) return;
    // erase answers 0 for a foreign block and for one already freed, so both are reported.
    EXPECT_EQ(Of(self).live.erase(block), 1u) << "freed a block it did not hand out";
    std::free(block);
  }
  static constexpr HostAllocatorOps kOps = {{nullptr, nullptr, nullptr}, &Alloc, &Free};
};

struct PlasmaTestCallback {
  HostCallback iface{&kOps};
  int begun = 0, ended = 0;
  bool cookieMatched = true;

  static PlasmaTestCallback& Of(HostCallback* c) { return *reinterpret_cast<PlasmaTestCallback*>(c); }
  // The cookie is the address of this object's own counter, a value End can recognise without
  // storing anything.
  static ErrorCode TESSERA_CALL Begin(HostCallback* self, ModuleHandle, ResourceCookie* cookie) {
    ++Of(self).begun;
    *cookie = &Of(self).begun;
    return kOk;
  }
  static ErrorCode TESSERA_CALL End(HostCallback* self, ModuleHandle, ResourceCookie cookie) {
    PlasmaTestCallback& c = Of(self);
    ++c.ended;
    // The flag is only ever cleared, so one wrong cookie shows even when later ones match.
    if (cookie != &c.begun) c.cookieMatched = false;
    return kOk;
  }
  static constexpr HostCallbackOps kOps = {{nullptr, nullptr, nullptr}, nullptr, nullptr, &Begin, &End};
};

}  // namespace tessera::testing
