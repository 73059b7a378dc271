/*
 * Keeps script values in numbered slots and hands out handles to them, behind function tables for
 * values and lists. Make fills a slot and returns its handle, Get resolves a handle, and Release
 * gives the slot back for reuse; the interface functions find their store with Of and build on
 * these. Symbols live apart in symbols_ and travel as numbers. A handle that does not resolve
 * fails conversions, has type void and is ignored by Release. Each handle written to an out
 * parameter comes from Make with one reference, which the receiver has to release.
 */
#include "host/value-store.h"

#include <cmath>

#include "host/object-slots-host.h"

namespace tessera::host {
namespace {

// The tag in word0 that marks a handle as this store's; the slot index is in word1.
constexpr std::int32_t kHandleTag = 0x56414c55;  // "VALU"
constexpr ErrorCode kErrNoValue = kErrNoInterface;  // any non-zero answer means "does not convert"

std::int32_t TypeOf(const LingoValue& v) {
  switch (v.kind()) {
    case LingoKind::kInteger: return kValueInteger;
    case LingoKind::kFloat: return kValueFloat;
    case LingoKind::kSymbol: return kValueSymbol;
    case LingoKind::kString: return kValueString;
    case LingoKind::kPoint: return kValuePoint;
    case LingoKind::kRect: return kValueRect;
    case LingoKind::kList: return kValueList;
    case LingoKind::kPropList: return kValuePropList;
  }
  return kValueVoid;
}

}  // namespace

bool RoundToInteger(double value, std::int32_t* out) {
  // NaN would pass both range comparisons below, so it is caught first.
  if (!std::isfinite(value)) return false;
  const double rounded = std::round(value);  // halves away from zero
  // Tested after rounding and before the cast, which is undefined outside the integer range:
  // 2147483647.4 rounds down and passes, 2147483647.5 rounds up to 2147483648 and is refused.
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return false;
  *out = static_cast<std::int32_t>(rounded);
  return true;
}

ValueStore::ValueStore() {
  using R = ErrorCode(TESSERA_CALL*)(void*);
  const R reserved = &ReservedOperation;
  static ValueInterfaceOps valueOps;
  // The table is filled by position, so each handler must keep its place among the reserved
  // entries; one entry too many or too few would send callers to the wrong function.
  valueOps = ValueInterfaceOps{{&QueryValues, &AddRefValues, &ReleaseValues},
                               reserved, reserved, reserved, reserved, reserved,
                               &StringToSymbol, reserved, &ValueType, reserved, &ValueRelease,
                               &ValueToInteger, &ValueToSymbol, &ValueToFloat,
                               reserved, reserved, reserved, reserved,
                               &ValueToPoint, &ValueToRect, &IntegerToValue, &SymbolToValue, &FloatToValue,
                               reserved, reserved, &PointToValue, &RectToValue};
  static ListInterfaceOps listOps;
  listOps = ListInterfaceOps{{&QueryLists, &CountLists, &CountLists},
                             reserved, reserved, reserved, reserved, reserved, reserved, reserved,
                             &GetPropByKey};
  values_.iface.ops = &valueOps;
  values_.self = this;
  lists_.iface.ops = &listOps;
  lists_.self = this;
}

HostValue ValueStore::Make(const LingoValue& value) {
  std::int32_t index;
  // The slot freed last is taken first, and slots_ grows only when none is free. After releasing
  // index 4 and then 7, the next value gets 7.
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::int32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[static_cast<std::size_t>(index)] = Slot{value, 1};
  ++live_;
  return HostValue{kHandleTag, index};
}

// Answers null for a foreign tag, an index out of range or a freed slot. A copy of a handle must
// not be used after the last release, since its index may by then name another value.
const LingoValue* ValueStore::Get(const HostValue& handle) const {
  if (handle.word0 != kHandleTag || handle.word1 < 0 ||
      static_cast<std::size_t>(handle.word1) >= slots_.size())
    return nullptr;
  const auto& slot = slots_[static_cast<std::size_t>(handle.word1)];
  return slot ? &slot->value : nullptr;
}

void ValueStore::Release(HostValue& handle) {
  if (Get(handle) == nullptr) return;
  auto& slot = slots_[static_cast<std::size_t>(handle.word1)];
  // The index goes on the free list before the handle is cleared below. Clearing happens even
  // while references remain, so a second release through the same variable finds no matching tag
  // and does nothing.
  if (--slot->references == 0) {
    slot.reset();
    freeSlots_.push_back(handle.word1);
    --live_;
  }
  handle = HostValue{0, 0};
}

// Numbers are positions plus one, so 0 is never a symbol. Names that SameSymbol holds equal share
// one number, and NameOf answers the spelling interned first.
Symbol ValueStore::Intern(std::string_view name) {
  for (std::size_t i = 0; i < symbols_.size(); ++i)
    if (SameSymbol(symbols_[i], name)) return static_cast<Symbol>(i + 1);
  symbols_.emplace_back(name);
  return static_cast<Symbol>(symbols_.size());
}

std::string ValueStore::NameOf(Symbol symbol) const {
  if (symbol < 1 || static_cast<std::size_t>(symbol) > symbols_.size()) return {};
  return symbols_[static_cast<std::size_t>(symbol) - 1];
}

ErrorCode TESSERA_CALL ValueStore::QueryValues(ValueInterface* self, const Guid* id, void** out) {
  if (SameGuid(*id, kValueInterfaceId)) {
    AddRefValues(self);
    *out = self;
    return kOk;
  }
  *out = nullptr;
  return kErrNoInterface;
}
std::uint32_t TESSERA_CALL ValueStore::AddRefValues(ValueInterface* self) {
  return static_cast<std::uint32_t>(++Of(self).interfaceRefs_);
}
std::uint32_t TESSERA_CALL ValueStore::ReleaseValues(ValueInterface* self) {
  return static_cast<std::uint32_t>(--Of(self).interfaceRefs_);
}

ErrorCode TESSERA_CALL ValueStore::StringToSymbol(ValueInterface* self, const char* name, Symbol* out) {
  ValueStore& s = Of(self);
  // ValueToSymbol does not look at this switch and still interns.
  if (s.failSymbols_) return kErrNoValue;
  *out = s.Intern(name);
  return kOk;
}

ErrorCode TESSERA_CALL ValueStore::ValueType(ValueInterface* self, const HostValue* value, std::int32_t* out) {
  const LingoValue* v = Of(self).Get(*value);
  *out = v != nullptr ? TypeOf(*v) : kValueVoid;
  return kOk;
}

ErrorCode TESSERA_CALL ValueStore::ValueRelease(ValueInterface* self, HostValue* value) {
  Of(self).Release(*value);
  return kOk;
}

ErrorCode TESSERA_CALL ValueStore::ValueToInteger(ValueInterface* self, const HostValue* value, std::int32_t* out) {
  const LingoValue* v = Of(self).Get(*value);
  if (v == nullptr) return kErrNoValue;
  if (const auto* i = v->As<std::int32_t>()) {
    *out = *i;
    return kOk;
  }
  // Floats are rounded, 2.5 giving 3; kinds other than integer and float are refused, so a string
  // is not parsed.
  if (const auto* f = v->As<double>()) return RoundToInteger(*f, out) ? kOk : kErrNoValue;
  return kErrNoValue;
}

ErrorCode TESSERA_CALL ValueStore::ValueToSymbol(ValueInterface* self, const HostValue* value, Symbol* out) {
  ValueStore& s = Of(self);
  const LingoValue* v = s.Get(*value);
  if (v == nullptr) return kErrNoValue;
  // The value holds a name and not a number, so this conversion may add a symbol to the store.
  if (const auto* sym = v->As<LingoSymbol>()) {
    *out = s.Intern(sym->name);
    return kOk;
  }
  return kErrNoValue;
}

ErrorCode TESSERA_CALL ValueStore::ValueToFloat(ValueInterface* self, const HostValue* value, double* out) {
  const LingoValue* v = Of(self).Get(*value);
  if (v == nullptr) return kErrNoValue;
  if (const auto* f = v->As<double>()) {
    *out = *f;
    return kOk;
  }
  if (const auto* i = v->As<std::int32_t>()) {
    *out = *i;
    return kOk;
  }
  return kErrNoValue;
}

// The host's point is vertical first: h 10, v 20 becomes {20, 10}. PointToValue swaps the two
// back.
ErrorCode TESSERA_CALL ValueStore::ValueToPoint(ValueInterface* self, const HostValue* value, HostPoint* out) {
  const LingoValue* v = Of(self).Get(*value);
  const auto* p = v != nullptr ? v->As<LingoPoint>() : nullptr;
  if (p == nullptr) return kErrNoValue;
  *out = HostPoint{p->v, p->h};
  return kOk;
}

// The host's order is top, left, bottom, right, while LingoValue::Rect takes left, top, right,
// bottom; RectToValue reorders the other way.
ErrorCode TESSERA_CALL ValueStore::ValueToRect(ValueInterface* self, const HostValue* value, HostRect* out) {
  const LingoValue* v = Of(self).Get(*value);
  const auto* r = v != nullptr ? v->As<LingoRect>() : nullptr;
  if (r == nullptr) return kErrNoValue;
  *out = HostRect{r->top, r->left, r->bottom, r->right};
  return kOk;
}

ErrorCode TESSERA_CALL ValueStore::IntegerToValue(ValueInterface* self, std::int32_t integer, HostValue* out) {
  *out = Of(self).Make(LingoValue::Integer(integer));
  return kOk;
}
ErrorCode TESSERA_CALL ValueStore::SymbolToValue(ValueInterface* self, Symbol symbol, HostValue* out) {
  ValueStore& s = Of(self);
  // NameOf answers an unknown number with an empty name, so the range is tested first to keep that
  // name from becoming a value.
  if (symbol < 1 || static_cast<std::size_t>(symbol) > s.symbols_.size()) return kErrNoValue;
  *out = s.Make(LingoValue::Symbol(s.NameOf(symbol)));
  return kOk;
}
ErrorCode TESSERA_CALL ValueStore::FloatToValue(ValueInterface* self, double number, HostValue* out) {
  *out = Of(self).Make(LingoValue::Float(number));
  return kOk;
}
ErrorCode TESSERA_CALL ValueStore::PointToValue(ValueInterface* self, const HostPoint* point, HostValue* out) {
  *out = Of(self).Make(LingoValue::Point(point->h, point->v));
  return kOk;
}
ErrorCode TESSERA_CALL ValueStore::RectToValue(ValueInterface* self, const HostRect* rect, HostValue* out) {
  *out = Of(self).Make(LingoValue::Rect(rect->left, rect->top, rect->right, rect->bottom));
  return kOk;
}

// No id is answered and CountLists is constant, so reference calls on the list interface change
// nothing.
ErrorCode TESSERA_CALL ValueStore::QueryLists(ListInterface*, const Guid*, void** out) {
  *out = nullptr;
  return kErrNoInterface;
}
std::uint32_t TESSERA_CALL ValueStore::CountLists(ListInterface*) { return 1; }

ErrorCode TESSERA_CALL ValueStore::GetPropByKey(ListInterface* self, const HostValue* list,
                                                const HostValue* key, HostValue* out) {
  ValueStore& s = Of(self);
  const LingoValue* l = s.Get(*list);
  const LingoValue* k = s.Get(*key);
  // Plain lists, missing keys and unresolved handles share one error, so a caller cannot tell them
  // apart.
  if (l == nullptr || k == nullptr || l->kind() != LingoKind::kPropList) return kErrNoValue;
  const LingoValue* found = l->FindProp(*k);
  if (found == nullptr) return kErrNoValue;
  *out = s.Make(*found);
  return kOk;
}

}  // namespace tessera::host
