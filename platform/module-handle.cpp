/*
 * Holds one module-wide handle, null until SetCurrentModule is called at load.
 */
#include "platform/platform.h"

namespace tessera::platform {
namespace {
ModuleHandle gModule = nullptr;
}

ModuleHandle CurrentModule() { return gModule; }
void SetCurrentModule(ModuleHandle module) { gModule = module; }

}  // namespace tessera::platform
