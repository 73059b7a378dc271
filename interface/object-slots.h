// The three reference-counting slots that open every interface's table of operations.
#pragma once

#include <cstdint>

#include "interface/calling-convention.h"
#include "interface/error-codes.h"
#include "interface/identifiers.h"

namespace tessera {

// A slot that the contract keeps in place but names no operation for. Hosts fill it with
// an operation that answers an error; nothing in the module calls it.
using ReservedSlot = ErrorCode(TESSERA_CALL*)(void* self);

// Slots 0 to 2 of an interface whose object type is Self.
template <class Self>
struct ObjectSlots {
  // Slot 0: another interface of the same object, or an error and none.
  ErrorCode(TESSERA_CALL* QueryInterface)(Self* self, const Guid* interfaceId, void** out);
  // Slot 1: one more reference; answers the new count.
  std::uint32_t(TESSERA_CALL* AddRef)(Self* self);
  // Slot 2: one reference less; at 0 the object is gone. Answers the new count.
  std::uint32_t(TESSERA_CALL* Release)(Self* self);
};

}  // namespace tessera
