/*
 * Answers the callback calls of one instance. The function table is shared by all InstanceCallback
 * objects, so each function first finds its object through the self pointer stored beside the
 * interface, then updates that object's counters.
 */
#include "host/instance-callback.h"

#include "host/object-slots-host.h"

namespace tessera::host {

InstanceCallback::InstanceCallback(ValueStore& values) : values_(values) {
  using R = ErrorCode(TESSERA_CALL*)(void*);
  static const HostCallbackOps kOps = {{&QueryInterface, &AddRef, &Release},
                                       static_cast<R>(&ReservedOperation),
                                       static_cast<R>(&ReservedOperation),
                                       &BeginUsingResources,
                                       &EndUsingResources};
  object_.iface.ops = &kOps;
  object_.self = this;
}

ErrorCode TESSERA_CALL InstanceCallback::QueryInterface(HostCallback* self, const Guid* id, void** out) {
  InstanceCallback& c = Of(self);
  // The request is passed on to the value store's interface, so references_ here does not change.
  if (!c.failValues_ && SameGuid(*id, kValueInterfaceId)) {
    ValueInterface* values = c.values_.Values();
    return values->ops->object.QueryInterface(values, id, out);
  }
  *out = nullptr;
  return kErrNoInterface;
}

std::uint32_t TESSERA_CALL InstanceCallback::AddRef(HostCallback* self) {
  return static_cast<std::uint32_t>(++Of(self).references_);
}
std::uint32_t TESSERA_CALL InstanceCallback::Release(HostCallback* self) {
  // Only counts: reaching 0 destroys nothing, as the object's lifetime is not tied to its
  // references.
  return static_cast<std::uint32_t>(--Of(self).references_);
}

ErrorCode TESSERA_CALL InstanceCallback::BeginUsingResources(HostCallback* self, ModuleHandle, ResourceCookie* cookie) {
  InstanceCallback& c = Of(self);
  ++c.openSessions_;
  ++c.sessions_;
  c.openCookie_ = c.nextCookie_++;
  *cookie = reinterpret_cast<ResourceCookie>(c.openCookie_);
  return kOk;
}

ErrorCode TESSERA_CALL InstanceCallback::EndUsingResources(HostCallback* self, ModuleHandle, ResourceCookie cookie) {
  InstanceCallback& c = Of(self);
  // Only the latest cookie is remembered. After begins 1 and 2, ending 2 matches and ending 1
  // counts as a mismatch. A mismatched end still lowers openSessions_.
  if (reinterpret_cast<std::uintptr_t>(cookie) != c.openCookie_) ++c.mismatchedEnds_;
  --c.openSessions_;
  return kOk;
}

}  // namespace tessera::host
