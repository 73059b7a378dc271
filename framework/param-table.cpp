/*
 * Builds an effect's table of property symbols and reads values out of a host property list by
 * such symbols. The typed readers fetch through LookupProp, convert the value and release it
 * before looking at the outcome, so a failed conversion leaves nothing held. An absent property
 * and one that does not convert look the same to the caller.
 */
#include "framework/param-table.h"

#include <cstring>

#include "framework/timeline.h"

namespace tessera {

// An existing table is kept as it is, so repeated calls are cheap. The caller's pointer is set
// only after the rows are filled, and stays null when the allocation fails.
ErrorCode EnsureParamTable(ParamEntry*& table, const ParamRow* rows, std::int32_t rowCount,
                           HostServices* services) {
  if (table != nullptr) return kOk;
  const std::uint32_t bytes = static_cast<std::uint32_t>(rowCount) * sizeof(ParamEntry);
  auto* entries = static_cast<ParamEntry*>(services->allocator->ops->Alloc(services->allocator, bytes));
  if (entries == nullptr) return kErrOutOfMemory;
  std::memset(entries, 0, bytes);
  for (int row = 0; row < rowCount; ++row) {
    if (rows[row].name == nullptr) continue;  // an empty row stays zero
    FillParamEntry(entries, row, rows[row].name, rows[row].id, rows[row].type, services);
  }
  table = entries;
  return kOk;
}

void ReleaseParamTable(ParamEntry*& table, HostAllocator* allocator) {
  if (table != nullptr) allocator->ops->Free(allocator, table);
  table = nullptr;
}

// When the symbol cannot be made the row is left untouched, which means all zero under
// EnsureParamTable, and that function still answers kOk.
void FillParamEntry(ParamEntry* table, int row, const char* name, std::int32_t id,
                    std::int32_t type, HostServices* services) {
  Symbol symbol = 0;
  if (services->values->ops->StringToSymbol(services->values, name, &symbol) != kOk) return;
  table[row].symbol = symbol;
  table[row].type = type;
  table[row].id = id;
}

// On true the caller holds the value in out and must release it; a list that is not a property
// list answers false before a key is made.
bool LookupProp(const HostValue* list, Symbol key, HostValue* out, HostServices* services) {
  ValueInterface* values = services->values;
  std::int32_t type = kValueVoid;
  if (values->ops->ValueType(values, list, &type) != kOk || type != kValuePropList) return false;
  HostValue keyValue{};
  if (values->ops->SymbolToValue(values, key, &keyValue) != kOk) return false;
  const ErrorCode found = services->lists->ops->GetPropByKey(services->lists, list, &keyValue, out);
  // The key is released whether or not the property was found, so the result is checked only
  // afterwards.
  values->ops->ValueRelease(values, &keyValue);
  return found == kOk;
}

std::int32_t PropInteger(const HostValue* list, Symbol key, HostServices* services) {
  HostValue value{};
  if (!LookupProp(list, key, &value, services)) return kNoValue;
  std::int32_t result = 0;
  const ErrorCode converted = services->values->ops->ValueToInteger(services->values, &value, &result);
  services->values->ops->ValueRelease(services->values, &value);
  return converted == kOk ? result : kNoValue;
}

// Presence is the return value here, so no double has to be reserved as a marker.
bool PropFloat(const HostValue* list, Symbol key, double* out, HostServices* services) {
  HostValue value{};
  if (!LookupProp(list, key, &value, services)) return false;
  const ErrorCode converted = services->values->ops->ValueToFloat(services->values, &value, out);
  services->values->ops->ValueRelease(services->values, &value);
  return converted == kOk;
}

std::int32_t PropAnimMode(const HostValue* list, Symbol key, HostServices* services) {
  HostValue value{};
  if (!LookupProp(list, key, &value, services)) return kNoValue;
  std::int32_t error = kOk;
  std::int32_t mode = AnimModeOf(&value, services, &error);
  services->values->ops->ValueRelease(services->values, &value);
  // A symbol that names no mode is reported apart from the other failures, which all read as an
  // absent property.
  if (error == kUnknownMode) return kUnknownMode;
  if (error != kOk) return kNoValue;
  return mode;
}

// The caller must set *error to kOk first: the check after the loop reads it, and success never
// writes it. The answer is the matching name's index in kAnimModeNames.
std::int32_t AnimModeOf(const HostValue* value, HostServices* services, std::int32_t* error) {
  ValueInterface* values = services->values;
  Symbol modes[kAnimModeCount] = {};
  for (int i = 0; i < kAnimModeCount; ++i) {
    const ErrorCode made = values->ops->StringToSymbol(values, kAnimModeNames[i], &modes[i]);
    if (made != kOk) *error = made;
  }
  if (*error != kOk) return kNoValue;
  Symbol symbol = 0;
  const ErrorCode converted = values->ops->ValueToSymbol(values, value, &symbol);
  if (converted != kOk) {
    *error = converted;
    return kNoValue;
  }
  for (int i = 0; i < kAnimModeCount; ++i) {
    if (symbol == modes[i]) return i;
  }
  *error = kUnknownMode;
  return kNoValue;
}

}  // namespace tessera
