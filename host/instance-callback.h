// The HostCallback of one instance: counts the instance's references, answers the value
// interface, and keeps the resource sessions balanced.
#pragma once

#include <cstdint>

#include "host/value-store.h"
#include "interface/host-services.h"

namespace tessera::host {

class InstanceCallback {
 public:
  explicit InstanceCallback(ValueStore& values);
  InstanceCallback(const InstanceCallback&) = delete;
  InstanceCallback& operator=(const InstanceCallback&) = delete;

  HostCallback* Interface() { return &object_.iface; }

  std::int32_t References() const { return references_; }
  std::int32_t OpenResourceSessions() const { return openSessions_; }
  std::int32_t ResourceSessions() const { return sessions_; }
  std::int32_t MismatchedSessionEnds() const { return mismatchedEnds_; }
  // Failure injection: QueryInterface for the value interface answers an error while set.
  void FailValueInterface(bool fail) { failValues_ = fail; }

 private:
  struct Object {
    HostCallback iface;
    InstanceCallback* self;
  };
  static InstanceCallback& Of(HostCallback* c) { return *reinterpret_cast<Object*>(c)->self; }
  static ErrorCode TESSERA_CALL QueryInterface(HostCallback* self, const Guid* id, void** out);
  static std::uint32_t TESSERA_CALL AddRef(HostCallback* self);
  static std::uint32_t TESSERA_CALL Release(HostCallback* self);
  static ErrorCode TESSERA_CALL BeginUsingResources(HostCallback* self, ModuleHandle module, ResourceCookie* cookie);
  static ErrorCode TESSERA_CALL EndUsingResources(HostCallback* self, ModuleHandle module, ResourceCookie cookie);

  Object object_;
  ValueStore& values_;
  std::int32_t references_ = 1;  // the platform's own
  std::int32_t openSessions_ = 0;
  std::int32_t sessions_ = 0;
  std::int32_t mismatchedEnds_ = 0;
  std::uintptr_t nextCookie_ = 1;
  std::uintptr_t openCookie_ = 0;
  bool failValues_ = false;
};

}  // namespace tessera::host
