/*
 * Builds values of each kind, looks up property list entries and defines equality for the whole
 * tree. The factories name the variant alternative explicitly and move strings and lists into it.
 * Comparing two values compares their variants, which for lists compares the vectors item by item
 * and so comes back to the same operators for nested values. Symbol comparison ignores case at
 * every depth, and property lists are equal only with their entries in the same order.
 */
#include "host/lingo-value.h"

#include <utility>

namespace tessera::host {
namespace {

// Works on ASCII alone, whatever the locale: 'N' becomes 'n', while digits, '_' and bytes above
// 127 pass through unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

LingoValue LingoValue::Integer(std::int32_t value) {
  return LingoValue(std::in_place_type<std::int32_t>, value);
}

LingoValue LingoValue::Float(double value) { return LingoValue(std::in_place_type<double>, value); }

LingoValue LingoValue::Symbol(std::string name) {
  return LingoValue(std::in_place_type<LingoSymbol>, LingoSymbol{std::move(name)});
}

LingoValue LingoValue::String(std::string text) {
  return LingoValue(std::in_place_type<std::string>, std::move(text));
}

LingoValue LingoValue::Point(std::int32_t h, std::int32_t v) {
  return LingoValue(std::in_place_type<LingoPoint>, LingoPoint{h, v});
}

LingoValue LingoValue::Rect(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
  return LingoValue(std::in_place_type<LingoRect>, LingoRect{left, top, right, bottom});
}

LingoValue LingoValue::List(LingoList items) {
  return LingoValue(std::in_place_type<LingoList>, std::move(items));
}

LingoValue LingoValue::PropList(LingoPropList entries) {
  return LingoValue(std::in_place_type<LingoPropList>, std::move(entries));
}

const LingoValue* LingoValue::FindProp(std::string_view name) const {
  const LingoPropList* entries = As<LingoPropList>();
  if (entries == nullptr) return nullptr;
  for (const LingoProp& entry : *entries) {
    const LingoSymbol* key = entry.key.As<LingoSymbol>();
    // String keys are skipped even when their text matches. The returned pointer aims into this
    // value's own vector, so it holds only until that list is changed or destroyed.
    if (key != nullptr && SameSymbol(key->name, name)) return &entry.value;
  }
  return nullptr;
}

const LingoValue* LingoValue::FindProp(const LingoValue& key) const {
  const LingoPropList* entries = As<LingoPropList>();
  if (entries == nullptr) return nullptr;
  for (const LingoProp& entry : *entries) {
    // Equality here includes the kind, so the integer key 1 does not find an entry keyed 1.0, and
    // a NaN key finds nothing, not even another NaN.
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

bool SameSymbol(std::string_view a, std::string_view b) {
  // Equal lengths are settled first because the loop indexes both names by the length of a.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool operator==(const LingoSymbol& a, const LingoSymbol& b) { return SameSymbol(a.name, b.name); }

bool operator==(const LingoPoint& a, const LingoPoint& b) { return a.h == b.h && a.v == b.v; }

bool operator==(const LingoRect& a, const LingoRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool operator==(const LingoProp& a, const LingoProp& b) {
  return a.key == b.key && a.value == b.value;
}

// std::variant's == compares the index first, so kinds never mix.
bool operator==(const LingoValue& a, const LingoValue& b) { return a.storage() == b.storage(); }

bool operator!=(const LingoValue& a, const LingoValue& b) { return !(a == b); }

}  // namespace tessera::host
