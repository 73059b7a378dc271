// The host's values: integers, floats, symbols, strings, points, rectangles, linear and
// property lists, behind the value and list interfaces the module calls.
//
// A HostValue is {kind tag, slot}: the slot holds the value and a reference count; every
// value the store hands out must be released once (ValueRelease), so LiveValues() after a
// call tells whether the module gave back what it was given. Symbols are interned
// case-insensitively, as Lingo's are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/lingo-value.h"
#include "interface/host-services.h"

namespace tessera::host {

class ValueStore {
 public:
  ValueStore();
  ValueStore(const ValueStore&) = delete;
  ValueStore& operator=(const ValueStore&) = delete;

  ValueInterface* Values() { return &values_.iface; }
  ListInterface* Lists() { return &lists_.iface; }

  // A new value holding `value` (release it with Release, or hand it to the module).
  HostValue Make(const LingoValue& value);
  // The value a handle holds, or none for a released or foreign handle.
  const LingoValue* Get(const HostValue& handle) const;
  void Release(HostValue& handle);

  Symbol Intern(std::string_view name);
  // The name of a symbol, or empty for an unknown one.
  std::string NameOf(Symbol symbol) const;

  std::int64_t LiveValues() const { return live_; }
  // References the module holds on the value interface (from QueryInterface) right now.
  std::int32_t InterfaceReferences() const { return interfaceRefs_; }
  // Failure injection: StringToSymbol answers an error while set.
  void FailSymbols(bool fail) { failSymbols_ = fail; }

 private:
  struct ValuesObject {
    ValueInterface iface;
    ValueStore* self;
  };
  struct ListsObject {
    ListInterface iface;
    ValueStore* self;
  };
  struct Slot {
    LingoValue value;
    std::int32_t references = 0;
  };
  static ValueStore& Of(ValueInterface* v) { return *reinterpret_cast<ValuesObject*>(v)->self; }
  static ValueStore& Of(ListInterface* l) { return *reinterpret_cast<ListsObject*>(l)->self; }

  // Value interface operations.
  static ErrorCode TESSERA_CALL QueryValues(ValueInterface* self, const Guid* id, void** out);
  static std::uint32_t TESSERA_CALL AddRefValues(ValueInterface* self);
  static std::uint32_t TESSERA_CALL ReleaseValues(ValueInterface* self);
  static ErrorCode TESSERA_CALL StringToSymbol(ValueInterface* self, const char* name, Symbol* out);
  static ErrorCode TESSERA_CALL ValueType(ValueInterface* self, const HostValue* value, std::int32_t* out);
  static ErrorCode TESSERA_CALL ValueRelease(ValueInterface* self, HostValue* value);
  static ErrorCode TESSERA_CALL ValueToInteger(ValueInterface* self, const HostValue* value, std::int32_t* out);
  static ErrorCode TESSERA_CALL ValueToSymbol(ValueInterface* self, const HostValue* value, Symbol* out);
  static ErrorCode TESSERA_CALL ValueToFloat(ValueInterface* self, const HostValue* value, double* out);
  static ErrorCode TESSERA_CALL ValueToPoint(ValueInterface* self, const HostValue* value, HostPoint* out);
  static ErrorCode TESSERA_CALL ValueToRect(ValueInterface* self, const HostValue* value, HostRect* out);
  static ErrorCode TESSERA_CALL IntegerToValue(ValueInterface* self, std::int32_t integer, HostValue* out);
  static ErrorCode TESSERA_CALL SymbolToValue(ValueInterface* self, Symbol symbol, HostValue* out);
  static ErrorCode TESSERA_CALL FloatToValue(ValueInterface* self, double number, HostValue* out);
  static ErrorCode TESSERA_CALL PointToValue(ValueInterface* self, const HostPoint* point, HostValue* out);
  static ErrorCode TESSERA_CALL RectToValue(ValueInterface* self, const HostRect* rect, HostValue* out);
  // List interface operations.
  static ErrorCode TESSERA_CALL QueryLists(ListInterface* self, const Guid* id, void** out);
  static std::uint32_t TESSERA_CALL CountLists(ListInterface* self);
  static ErrorCode TESSERA_CALL GetPropByKey(ListInterface* self, const HostValue* list,
                                             const HostValue* key, HostValue* out);

  ValuesObject values_;
  ListsObject lists_;
  std::vector<std::optional<Slot>> slots_;
  std::vector<std::int32_t> freeSlots_;
  std::vector<std::string> symbols_;  // symbol n is symbols_[n - 1]
  std::int64_t live_ = 0;
  std::int32_t interfaceRefs_ = 0;
  bool failSymbols_ = false;
};

// Lingo's integer(): floats rounded to the nearest integer, halves away from zero; false
// when the result does not fit 32 bits.
bool RoundToInteger(double value, std::int32_t* out);

}  // namespace tessera::host
