// The module beside the tool and the effects it registers, or a UsageError saying why not.
#pragma once

#include <memory>
#include <string>

#include "cli/read-limits.h"
#include "host/host.h"

namespace tessera::cli {

// The host with its allocator held to memoryLimit bytes (what the effects may allocate).
std::unique_ptr<host::Host> OpenHost(std::uint64_t memoryLimit = kDefaultMemoryLimit);

// The effect registered under `name` (any case).
const host::EffectDescription& RequireEffect(host::Host& host, const std::string& name);

// An instance of a registered effect.
std::unique_ptr<host::EffectInstance> CreateInstance(host::Host& host, const host::EffectDescription& effect);

}  // namespace tessera::cli
