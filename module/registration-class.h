// The registration class: its instance carries only the platform's part, and its interface
// answers Register, which writes the effects' registry entries.
#pragma once

#include "interface/effect-interface.h"

namespace tessera {

struct RegistrationInstance {
  InstanceHeader header;
};

ErrorCode TESSERA_CALL CreateRegistration(void* instance);
ErrorCode TESSERA_CALL DestroyRegistration(void* instance);
ErrorCode CreateRegistrationInterface(void* instance, void** out);

}  // namespace tessera
