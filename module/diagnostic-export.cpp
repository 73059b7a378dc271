// The diagnostic export of interface/diagnostic-entry.h: the kernel tier of the last render.
#include "compositing/kernel-tier.h"
#include "interface/calling-convention.h"
#include "interface/diagnostic-entry.h"

extern "C" {

TESSERA_EXPORT const char* TESSERA_CALL TesseraKernelTier() { return tessera::KernelTierName(tessera::LastKernelTier()); }

}  // extern "C"
