#include "fuzz/random-lingo.h"

namespace tessera::fuzz {
namespace {

using host::LingoValue;

constexpr int kMaxListLength = 6;
constexpr int kMaxProperties = 10;
constexpr int kMaxLayers = 40;

std::string PickName(Input& in, const std::vector<std::string>& names) {
  if (names.empty() || in.Chance(15)) return in.Name();
  return names[static_cast<std::size_t>(in.Pick(static_cast<int>(names.size()), Decision::kName))];
}

LingoValue RandomKey(Input& in, const std::vector<std::string>& names) {
  switch (in.Pick(10, Decision::kKeyKind)) {
    case 0: return LingoValue::String(PickName(in, names));  // a name, but not a symbol
    case 1: return LingoValue::Integer(in.AnyInt());
    default: return LingoValue::Symbol(PickName(in, names));
  }
}

}  // namespace

LingoValue RandomValue(Input& in, const std::vector<std::string>& names, int depth) {
  const int kinds = depth > 0 ? 8 : 6;
  switch (in.Pick(kinds)) {
    case 0:
    case 1: return LingoValue::Integer(in.AnyInt());
    case 2: return LingoValue::Float(in.AnyFloat());
    case 3: return LingoValue::Symbol(PickName(in, names));
    case 4: {
      if (in.Chance(50)) return LingoValue::Point(in.AnyInt(), in.AnyInt());
      return LingoValue::String(PickName(in, names));
    }
    case 5: return LingoValue::Rect(in.AnyInt(), in.AnyInt(), in.AnyInt(), in.AnyInt());
    case 6: {
      host::LingoList items;
      for (int n = in.Pick(kMaxListLength); n > 0; --n) items.push_back(RandomValue(in, names, depth - 1));
      return LingoValue::List(std::move(items));
    }
    default: {
      host::LingoPropList entries;
      for (int n = in.Pick(kMaxListLength); n > 0; --n)
        entries.push_back({RandomKey(in, names), RandomValue(in, names, depth - 1)});
      return LingoValue::PropList(std::move(entries));
    }
  }
}

LingoValue RandomProperties(Input& in, const std::vector<std::string>& names) {
  constexpr int kNesting = 3;
  if (in.Chance(5)) {
    // Anything but a property list; those are made below, where the layer count is held down.
    LingoValue other = RandomValue(in, names, kNesting);
    if (other.kind() != host::LingoKind::kPropList) return other;
  }
  host::LingoPropList entries;
  for (int n = in.Pick(kMaxProperties + 1, Decision::kPropertyCount); n > 0; --n) {
    LingoValue key = RandomKey(in, names);
    // animMode mostly gets a symbol, so that the modes are reached.
    const host::LingoSymbol* symbol = key.As<host::LingoSymbol>();
    const bool mode = symbol != nullptr && host::SameSymbol(symbol->name, "animMode") && in.Usually(80);
    // The layer count multiplies the work at every pixel; huge counts are the hardening
    // suite's (they must fail to allocate), here they would only make inputs slow.
    const bool layers = symbol != nullptr && host::SameSymbol(symbol->name, "intensity");
    LingoValue value = mode     ? LingoValue::Symbol(PickName(in, names))
                       : layers ? LingoValue::Integer(in.Int(-kMaxLayers, kMaxLayers, Decision::kInteger))
                       : in.Usually(60, Decision::kInteger) ? LingoValue::Integer(in.AnyInt(Decision::kInteger))
                                       : RandomValue(in, names, kNesting);
    entries.push_back({std::move(key), std::move(value)});
  }
  return LingoValue::PropList(std::move(entries));
}

}  // namespace tessera::fuzz
