// The module beside the tool and the effects it registers, or a UsageError saying why not.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"

namespace tessera::cli {

std::unique_ptr<host::Host> OpenHost();

// The effect registered under `name` (any case).
const host::EffectDescription& RequireEffect(host::Host& host, const std::string& name);

// An instance of a registered effect.
std::unique_ptr<host::EffectInstance> CreateInstance(host::Host& host, const host::EffectDescription& effect);

}  // namespace tessera::cli
