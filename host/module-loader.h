// Loads the effect module the way the platform does: by file, through its five entry points.
#pragma once

#include <memory>
#include <string>

#include "interface/diagnostic-entry.h"
#include "interface/module-entry.h"

namespace tessera::host {

class LoadedModule {
 public:
  // The module at `path`, or none with *error saying why.
  static std::unique_ptr<LoadedModule> Load(const std::string& path, std::string* error);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  DllGetClassFormFn getClassForm = nullptr;
  DllGetClassInfoFn getClassInfo = nullptr;
  DllGetInterfaceFn getInterface = nullptr;
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
  // The diagnostic export, when the module has it (interface/diagnostic-entry.h).
  TesseraKernelTierFn kernelTier = nullptr;

 private:
  LoadedModule() = default;
  void* handle_ = nullptr;
};

// The module's file name on this platform: tessera.x32 on Windows, tessera.so elsewhere.
std::string ModuleFileName();
// The folder of the running program (with a trailing separator).
std::string ProgramFolder();
// The module beside the running program; TESSERA_MODULE in the environment overrides it.
std::string DefaultModulePath();

}  // namespace tessera::host
