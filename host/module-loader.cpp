#include "host/module-loader.h"

#include "host/module-file.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <type_traits>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

#if defined(TESSERA_STATIC_MODULE)
// The module's code linked into this program, for a platform without a library loader (the
// browser): the same five entry points, found by name in a table instead of a library.
extern "C" {
std::remove_pointer_t<tessera::DllGetClassFormFn> DllGetClassForm;
std::remove_pointer_t<tessera::DllGetClassInfoFn> DllGetClassInfo;
std::remove_pointer_t<tessera::DllGetInterfaceFn> DllGetInterface;
std::remove_pointer_t<tessera::DllGetClassObjectFn> DllGetClassObject;
std::remove_pointer_t<tessera::DllCanUnloadNowFn> DllCanUnloadNow;
std::remove_pointer_t<tessera::TesseraKernelTierFn> TesseraKernelTier;
}
#endif

namespace tessera::host {
namespace {

#if defined(TESSERA_STATIC_MODULE)
struct LinkedEntry {
  const char* name;
  void* address;
};
const LinkedEntry kLinkedEntries[] = {
    {kEntryGetClassForm, reinterpret_cast<void*>(&DllGetClassForm)},
    {kEntryGetClassInfo, reinterpret_cast<void*>(&DllGetClassInfo)},
    {kEntryGetInterface, reinterpret_cast<void*>(&DllGetInterface)},
    {kEntryGetClassObject, reinterpret_cast<void*>(&DllGetClassObject)},
    {kEntryCanUnloadNow, reinterpret_cast<void*>(&DllCanUnloadNow)},
    {kDiagnosticKernelTier, reinterpret_cast<void*>(&TesseraKernelTier)},
};
// Its address only has to pass the null check in Load; the path is ignored and closing does
// nothing.
int gLinkedModule = 0;  // any non-null handle: the module is always there
void* OpenLibrary(const std::string&, std::string*) { return &gLinkedModule; }
void* Symbol(void*, const char* name) {
  for (const LinkedEntry& e : kLinkedEntries)
    if (std::strcmp(e.name, name) == 0) return e.address;
  return nullptr;
}
void CloseLibrary(void*) {}
#elif defined(_WIN32)
void* OpenLibrary(const std::string& path, std::string* error) {
  HMODULE m = LoadLibraryA(path.c_str());
  if (m == nullptr) *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
  return reinterpret_cast<void*>(m);
}
void* Symbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* OpenLibrary(const std::string& path, std::string* error) {
  // RTLD_NOW makes unresolved functions fail here, where the error can be reported, rather than at
  // their first call. RTLD_LOCAL keeps the module's symbols from being used to resolve libraries
  // loaded later.
  void* m = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m == nullptr) {
    // Reading dlerror also clears it, so the message is fetched once and kept.
    const char* why = dlerror();
    *error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
  }
  return m;
}
void* Symbol(void* handle, const char* name) { return dlsym(handle, name); }
void CloseLibrary(void* handle) { dlclose(handle); }
#endif

// Fn is deduced from the field being filled, so the cast always matches the field's type. The
// error string is written only on failure, and must then be non-null.
template <class Fn>
bool Bind(void* handle, const char* name, Fn& out, std::string* error) {
  out = reinterpret_cast<Fn>(Symbol(handle, name));
  if (out == nullptr) *error = std::string("the module does not export ") + name;
  return out != nullptr;
}

}  // namespace

std::unique_ptr<LoadedModule> LoadedModule::Load(const std::string& path, std::string* error) {
  if (std::string fault = CheckModuleFile(path); !fault.empty()) {
    *error = std::move(fault);
    return nullptr;
  }
  void* handle = OpenLibrary(path, error);
  if (handle == nullptr) return nullptr;
  std::unique_ptr<LoadedModule> m(new LoadedModule());
  m->handle_ = handle;
  if (!Bind(handle, kEntryGetClassForm, m->getClassForm, error) ||
      !Bind(handle, kEntryGetClassInfo, m->getClassInfo, error) ||
      !Bind(handle, kEntryGetInterface, m->getInterface, error) ||
      !Bind(handle, kEntryGetClassObject, m->getClassObject, error) ||
      !Bind(handle, kEntryCanUnloadNow, m->canUnloadNow, error))
    return nullptr;
  // Diagnostic, apart from the contract: absent from a module built without it.
  m->kernelTier = reinterpret_cast<TesseraKernelTierFn>(Symbol(handle, kDiagnosticKernelTier));
  return m;
}

LoadedModule::~LoadedModule() {
  if (handle_ != nullptr) CloseLibrary(handle_);
}

std::string ModuleFileName() {
#if defined(_WIN32)
  return "tessera.x32";
#else
  return "tessera.so";
#endif
}

std::string ProgramFolder() {
#if defined(_WIN32)
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full(path, n);
  const auto slash = full.find_last_of("\\/");
#else
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  // readlink adds no terminator and returns -1 on failure, so the length comes from its result and
  // a failure yields an empty path.
  std::string full(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  const auto slash = full.find_last_of('/');
#endif
  // Cutting after the separator keeps it, so /opt/app/host gives /opt/app/ and a file name can be
  // appended directly.
  return slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
}

std::string DefaultModulePath() {
  // A variable that is set but empty counts as unset.
  if (const char* over = std::getenv("TESSERA_MODULE"); over != nullptr && *over != '\0') return over;
  return ProgramFolder() + ModuleFileName();
}

}  // namespace tessera::host
