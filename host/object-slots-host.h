// Reference-counting slots for the host's own interface objects, which live as long as the
// host does: AddRef and Release only count, so that tests can check the module balanced them.
#pragma once

#include <cstdint>

#include "interface/object-slots.h"

namespace tessera::host {

// An operation for a reserved slot: answers an error and does nothing.
inline ErrorCode TESSERA_CALL ReservedOperation(void*) { return kErrNoInterface; }

}  // namespace tessera::host
