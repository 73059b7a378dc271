// Win32: resources compiled into the module by the resource compiler, and the palette of
// the screen device.
#include <windows.h>

#include "platform/platform.h"

namespace tessera::platform {

// Each step needs the handle from the one before. out is filled only after all of them succeed, so
// a false answer leaves it untouched.
bool FindModuleResource(ModuleHandle module, const char* type, std::int32_t id, ResourceBytes* out) {
  HMODULE handle = static_cast<HMODULE>(module);
  // MAKEINTRESOURCEA keeps only the low 16 bits of the id.
  HRSRC found = FindResourceA(handle, MAKEINTRESOURCEA(id), type);
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(handle, found);
  if (loaded == nullptr) return false;
  const void* data = LockResource(loaded);
  if (data == nullptr) {
    FreeResource(loaded);
    return false;
  }
  out->data = static_cast<const std::uint8_t*>(data);
  out->size = SizeofResource(handle, found);
  out->loaded = loaded;
  return true;
}

void FreeModuleResource(ResourceBytes& resource) {
  if (resource.loaded != nullptr) FreeResource(static_cast<HGLOBAL>(resource.loaded));
  // With loaded back to null, a second call frees nothing.
  resource = ResourceBytes{};
}

int ReadSystemPalette(std::uint8_t entries[kSystemPaletteEntries * kPaletteEntryBytes]) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return 0;
  // The cast relies on PALETTEENTRY being four bytes, red, green, blue, flags, which matches
  // kPaletteEntryBytes. A failed read gives 0, the same answer as having no screen.
  const UINT read = GetSystemPaletteEntries(screen, 0, kSystemPaletteEntries,
                                            reinterpret_cast<PALETTEENTRY*>(entries));
  ReleaseDC(nullptr, screen);
  return static_cast<int>(read);
}

}  // namespace tessera::platform
