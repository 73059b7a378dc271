// The module's thin platform layer: the module handle, resource lookup, the system palette.
// One Win32 implementation over the real resource and palette calls, one native
// implementation over resources embedded at build time and a fixed palette.
#pragma once

#include <cstdint>

#include "interface/host-services.h"

namespace tessera::platform {

// The handle saved by the library entry at load; every resource lookup starts from it.
ModuleHandle CurrentModule();
void SetCurrentModule(ModuleHandle module);

// A located, loaded and locked resource. Release it with FreeModuleResource.
struct ResourceBytes {
  const std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  void* loaded = nullptr;  // the platform's handle of the loaded resource
};

// Finds resource `id` of `type` in `module`; false when it is missing.
bool FindModuleResource(ModuleHandle module, const char* type, std::int32_t id, ResourceBytes* out);
void FreeModuleResource(ResourceBytes& resource);

constexpr int kSystemPaletteEntries = 256;
constexpr int kPaletteEntryBytes = 4;  // red, green, blue, flags

// Reads the system palette's entries 0 to 255; answers how many were read (0: none).
int ReadSystemPalette(std::uint8_t entries[kSystemPaletteEntries * kPaletteEntryBytes]);

}  // namespace tessera::platform
