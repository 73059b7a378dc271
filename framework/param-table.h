// Parameter tables and the property readers every effect's SetParams uses.
//
// An effect declares its Lingo properties once, as a constexpr array of ParamRow in table
// order; GetParamTable publishes it, SetParams finds each property's symbol by row index.
#pragma once

#include <cstdint>

#include "framework/no-value.h"
#include "interface/effect-interface.h"
#include "interface/host-services.h"
#include "interface/param-entry.h"

namespace tessera {

struct ParamRow {
  const char* name;   // the Lingo property name, as Lingo spells it; none for an empty row
  std::int32_t id;
  std::int32_t type;  // HostValueType
};

// Builds the instance's `table` from `rows` when it has none yet: rowCount * 12 bytes from
// the services' allocator, zero-filled, each row filled by FillParamEntry. kErrOutOfMemory
// leaves none.
ErrorCode EnsureParamTable(ParamEntry*& table, const ParamRow* rows, std::int32_t rowCount,
                           HostServices* services);
// Returns the table's memory to the instance's allocator.
void ReleaseParamTable(ParamEntry*& table, HostAllocator* allocator);

// Writes one row; a failing symbol service leaves it zero.
void FillParamEntry(ParamEntry* table, int row, const char* name, std::int32_t id,
                    std::int32_t type, HostServices* services);

// 1 and the value (released by the caller) when `list` is a property list holding `key`.
bool LookupProp(const HostValue* list, Symbol key, HostValue* out, HostServices* services);
// The property as an integer, or kNoValue.
std::int32_t PropInteger(const HostValue* list, Symbol key, HostServices* services);
// The property as a double; false when absent or not convertible.
bool PropFloat(const HostValue* list, Symbol key, double* out, HostServices* services);
// The mode code of the property's symbol, kNoValue, or kUnknownMode.
std::int32_t PropAnimMode(const HostValue* list, Symbol key, HostServices* services);
// The mode code of a value; error kUnknownMode for another symbol.
std::int32_t AnimModeOf(const HostValue* value, HostServices* services, std::int32_t* error);

}  // namespace tessera
