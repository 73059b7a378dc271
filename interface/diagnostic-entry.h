// A diagnostic export, apart from the contract: no real host looks it up, and a module
// without it is a whole module. The host stand-in looks it up if present and prints what it
// answers on --trace's Render lines; nothing else may depend on it.
#pragma once

#include "interface/calling-convention.h"

namespace tessera {

// The kernel tier the module's last Render or RenderPlanes took ("plain", "one-pass avx2",
// "converted spans sse2", or "none" when it drew nothing): a zero-terminated text in the
// module's static memory. TESSERA_CALL, no arguments; read on the host's thread between renders.
using TesseraKernelTierFn = const char*(TESSERA_CALL*)();

constexpr const char* kDiagnosticKernelTier = "TesseraKernelTier";

}  // namespace tessera
