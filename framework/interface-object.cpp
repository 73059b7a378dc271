/*
 * Creates interface objects and mirrors their references on the owning instance through its host
 * callback. While an object lives it accounts for its own count plus one on the instance: creation
 * gives 1 and 2, an AddRef 2 and 3, and the release that reaches 0 drops both remaining
 * references.
 */
#include "framework/interface-object.h"

namespace tessera {
namespace {

std::int32_t gLiveInterfaces = 0;  // plain counter: the host calls on one thread

void InstanceAddRef(void* instance) {
  HostCallback* callback = HeaderOf(instance).callback;
  callback->ops->object.AddRef(callback);
}
void InstanceRelease(void* instance) {
  HostCallback* callback = HeaderOf(instance).callback;
  callback->ops->object.Release(callback);
}

}  // namespace

std::int32_t LiveInterfaceCount() { return gLiveInterfaces; }

ErrorCode CreateInterfaceObject(void* instance, const void* ops, void** out) {
  HostAllocator* allocator = HeaderOf(instance).allocator;
  auto* object = static_cast<InterfaceObject*>(allocator->ops->Alloc(allocator, sizeof(InterfaceObject)));
  if (object == nullptr) {
    *out = nullptr;
    return kErrOutOfMemory;
  }
  object->ops = ops;
  object->owner = instance;
  object->referenceCount = 1;
  InstanceAddRef(instance);  // held for the object's life
  InstanceAddRef(instance);  // the first reference's share
  ++gLiveInterfaces;
  *out = object;
  return kOk;
}

std::uint32_t InterfaceAddRef(InterfaceObject* self) {
  InstanceAddRef(self->owner);
  self->referenceCount = Add32(self->referenceCount, 1);
  return static_cast<std::uint32_t>(self->referenceCount);
}

std::uint32_t InterfaceRelease(InterfaceObject* self) {
  void* instance = self->owner;
  const std::int32_t count = Sub32(self->referenceCount, 1);
  self->referenceCount = count;
  if (count == 0) {
    // The allocator comes from the instance's header, so the object is freed before the instance's
    // references are dropped. Past the free, self must not be read, which is why the owner and the
    // count are kept in locals.
    HostAllocator* allocator = HeaderOf(instance).allocator;
    allocator->ops->Free(allocator, self);
    --gLiveInterfaces;
    InstanceRelease(instance);  // the reference held for the object's life
  }
  InstanceRelease(instance);
  return static_cast<std::uint32_t>(count);
}

}  // namespace tessera
