// Interface objects: {ops, owner instance, reference count}, and the module-wide count of
// live interface objects that decides whether the module may be unloaded.
//
// An interface object holds one reference on its instance for its whole life; every
// AddRef and Release passes one more through to the instance (its HostCallback counts).
#pragma once

#include <cstdint>

#include "interface/effect-interface.h"
#include "interface/error-codes.h"
#include "interface/wrapping.h"

namespace tessera {

// The layout shared by the interface objects of every class.
struct InterfaceObject {
  const void* ops;
  void* owner;
  std::int32_t referenceCount;
};
static_assert(sizeof(InterfaceObject) == sizeof(EffectInterface), "one layout for all classes");

// Live interface objects of all classes.
std::int32_t LiveInterfaceCount();

// Allocates an interface object from the instance's allocator with `ops`, count 1, and two
// references on the instance. kErrOutOfMemory sets *out to none.
ErrorCode CreateInterfaceObject(void* instance, const void* ops, void** out);

// The reference-counting trio, for any interface object.
std::uint32_t InterfaceAddRef(InterfaceObject* self);
std::uint32_t InterfaceRelease(InterfaceObject* self);

inline InstanceHeader& HeaderOf(void* instance) { return *static_cast<InstanceHeader*>(instance); }

}  // namespace tessera
