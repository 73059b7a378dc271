// ParamEntry: one row of an effect's parameter table, as the host reads it.
#pragma once

#include <cstdint>

#include "interface/host-services.h"

namespace tessera {

struct ParamEntry {
  Symbol symbol;        // the Lingo property's name
  std::int32_t type;    // HostValueType the property takes: 1, 2, 6, 8 or 10
  std::int32_t id;      // the effect's number for the property
};
static_assert(sizeof(ParamEntry) == 12, "three 32-bit fields");

}  // namespace tessera
