// Texts handed to the host, in memory of the services' allocator that the host frees.
#pragma once

#include "interface/host-services.h"

namespace tessera {

// strlen + 1 bytes, the first set to 0, then the string copied. kErrOutOfMemory leaves
// *out untouched.
ErrorCode CopyStringToHost(const char* text, char** out, HostServices* services);

// The MDESCRIBE resource `id` copied for the host, or none when it is missing or memory is
// short. Always answers 0.
ErrorCode CopyHelpTextToHost(HostCallback* callback, std::int32_t id, char** out,
                             HostServices* services);

}  // namespace tessera
