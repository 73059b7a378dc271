// Native: resources embedded at build time (the same files the Win32 resource script
// compiles), and a fixed 256-colour palette.
#include <cstring>

#include "platform/platform.h"
#include "platform/embedded-resources.h"
#include "framework/fixed-palette.h"

namespace tessera::platform {

bool FindModuleResource(ModuleHandle, const char* type, std::int32_t id, ResourceBytes* out) {
  for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i) {
    const EmbeddedResource& r = kEmbeddedResources[i];
    if (r.id == id && std::strcmp(r.type, type) == 0) {
      out->data = r.data;
      out->size = r.size;
      out->loaded = nullptr;
      return true;
    }
  }
  return false;
}

void FreeModuleResource(ResourceBytes& resource) { resource = ResourceBytes{}; }

int ReadSystemPalette(std::uint8_t entries[kSystemPaletteEntries * kPaletteEntryBytes]) {
  FillFixedPalette(entries);
  return kSystemPaletteEntries;
}

}  // namespace tessera::platform
