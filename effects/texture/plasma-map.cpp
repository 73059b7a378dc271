#include "effects/texture/plasma-map.h"

#include <cstring>

#include "platform/platform.h"

namespace tessera {

ErrorCode LoadPlasmaMap(HostCallback* callback, HostAllocator* allocator, std::uint8_t** cells) {
  *cells = nullptr;
  const ModuleHandle module = platform::CurrentModule();
  ResourceCookie cookie = nullptr;
  callback->ops->BeginUsingResources(callback, module, &cookie);
  ErrorCode result = kOk;
  platform::ResourceBytes resource;
  if (platform::FindModuleResource(module, kPlasmaMapType, kPlasmaMapId, &resource)) {
    // The walks read every one of the 320 * 200 cells, so a resource of another size is
    // taken as missing rather than read past its end.
    if (resource.size == static_cast<std::uint32_t>(kPlasmaMapCells)) {
      auto* copy = static_cast<std::uint8_t*>(allocator->ops->Alloc(allocator, resource.size));
      if (copy != nullptr) {
        std::memcpy(copy, resource.data, resource.size);
        *cells = copy;
      } else {
        result = kErrOutOfMemory;
      }
    }
    platform::FreeModuleResource(resource);
  }
  callback->ops->EndUsingResources(callback, module, cookie);
  return result;
}

}  // namespace tessera
