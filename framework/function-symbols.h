// The symbols of an effect's custom-function names, made afresh on every call as the host's
// symbols are only valid through its value interface.
#pragma once

#include "interface/host-services.h"

namespace tessera {

// Makes the names' symbols in table order; the first failure of the symbol service is
// answered and the rest are not made.
template <int kCount>
ErrorCode FunctionSymbols(const char* const (&names)[kCount], HostServices* services, Symbol (&symbols)[kCount]) {
  ValueInterface* values = services->values;
  for (int i = 0; i < kCount; ++i) {
    const ErrorCode made = values->ops->StringToSymbol(values, names[i], &symbols[i]);
    if (made != kOk) return made;
  }
  return kOk;
}

}  // namespace tessera
