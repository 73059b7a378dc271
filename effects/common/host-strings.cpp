#include "effects/common/host-strings.h"

#include <cstring>

#include "effects/common/effect-traits.h"
#include "platform/platform.h"

namespace tessera {

ErrorCode CopyStringToHost(const char* text, char** out, HostServices* services) {
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(services->allocator->ops->Alloc(services->allocator,
                                                                   static_cast<std::uint32_t>(size)));
  if (copy == nullptr) return kErrOutOfMemory;
  copy[0] = '\0';
  std::memcpy(copy, text, size);
  *out = copy;
  return kOk;
}

// The text's room: its bytes, its terminating zero, and two more bytes that are zero too.
constexpr std::uint32_t kHelpTextSlack = 2;

ErrorCode CopyHelpTextToHost(HostCallback* callback, std::int32_t id, char** out,
                             HostServices* services) {
  *out = nullptr;
  const ModuleHandle saved = platform::CurrentModule();
  ResourceCookie cookie = nullptr;
  callback->ops->BeginUsingResources(callback, saved, &cookie);
  platform::ResourceBytes resource;
  if (platform::FindModuleResource(saved, kHelpTextType, id, &resource)) {
    // The text ends at its zero byte or at the resource's end, whichever comes first, so a
    // resource without a terminator is never read past.
    const void* zero = std::memchr(resource.data, 0, resource.size);
    const std::uint32_t length =
        zero != nullptr ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - resource.data)
                        : resource.size;
    const std::uint32_t withZero = length + 1;
    auto* copy = static_cast<char*>(services->allocator->ops->Alloc(services->allocator, withZero + kHelpTextSlack));
    if (copy != nullptr) {
      std::memcpy(copy, resource.data, length);
      std::memset(copy + length, 0, 1 + kHelpTextSlack);
      *out = copy;
    }
    platform::FreeModuleResource(resource);
  }
  callback->ops->EndUsingResources(callback, saved, cookie);
  return kOk;
}

}  // namespace tessera
