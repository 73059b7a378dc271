// The value tree of what a Lingo author writes: integers, floats, symbols, strings, points,
// rectangles, linear lists and property lists, held by value.
//
//   LingoValue list = LingoValue::PropList({{LingoValue::Symbol("numFrames"),
//                                            LingoValue::Integer(30)}});
//   if (const LingoValue* frames = list.FindProp("NUMFRAMES")) ...  // symbols ignore case
//   ToLingo(list) == "[#numFrames: 30]"
//
// Symbols keep the author's spelling but compare case-insensitively (ASCII), as Lingo
// symbols do; strings compare exactly. Values of different kinds are never equal, so the
// integer 1 differs from the float 1.0. Property lists keep their entries in order and may
// repeat a key; lookups answer the first match. Keys may be any value; the parser makes
// symbol, string and integer keys only.
//
// The storage is a std::variant whose alternatives line up with LingoKind, so a converter
// can std::visit storage() or switch on kind() and read the alternative with As<T>().
#ifndef TESSERA_HOST_LINGO_VALUE_H
#define TESSERA_HOST_LINGO_VALUE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessera::host {

// A symbol's name without the leading '#'.
struct LingoSymbol {
  std::string name;
};

struct LingoPoint {
  std::int32_t h = 0;
  std::int32_t v = 0;
};

struct LingoRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

class LingoValue;
struct LingoProp;
using LingoList = std::vector<LingoValue>;
using LingoPropList = std::vector<LingoProp>;

// In the order of LingoValue::Storage's alternatives.
enum class LingoKind {
  kInteger,
  kFloat,
  kSymbol,
  kString,
  kPoint,
  kRect,
  kList,
  kPropList,
};

class LingoValue {
 public:
  using Storage = std::variant<std::int32_t, double, LingoSymbol, std::string, LingoPoint,
                               LingoRect, LingoList, LingoPropList>;

  // The integer 0.
  LingoValue() = default;

  static LingoValue Integer(std::int32_t value);
  static LingoValue Float(double value);
  static LingoValue Symbol(std::string name);
  static LingoValue String(std::string text);
  static LingoValue Point(std::int32_t h, std::int32_t v);
  static LingoValue Rect(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom);
  static LingoValue List(LingoList items = {});
  static LingoValue PropList(LingoPropList entries = {});

  LingoKind kind() const { return static_cast<LingoKind>(storage_.index()); }
  const Storage& storage() const { return storage_; }

  // The held alternative, or nullptr when the value is of another kind.
  template <typename T>
  const T* As() const {
    return std::get_if<T>(&storage_);
  }
  template <typename T>
  T* As() {
    return std::get_if<T>(&storage_);
  }

  // The value of the first entry whose key is the symbol `name` (any case); nullptr when
  // this is not a property list or no entry has that key.
  const LingoValue* FindProp(std::string_view name) const;
  // The value of the first entry whose key equals `key`.
  const LingoValue* FindProp(const LingoValue& key) const;

 private:
  // Builds the alternative in place: no variant is moved, which also keeps GCC's
  // maybe-uninitialized analysis quiet under the sanitizers.
  template <typename T, typename... Args>
  explicit LingoValue(std::in_place_type_t<T> kind, Args&&... args)
      : storage_(kind, std::forward<Args>(args)...) {}

  Storage storage_;
};

struct LingoProp {
  LingoValue key;
  LingoValue value;
};

// ASCII case-insensitive equality of two symbol names.
bool SameSymbol(std::string_view a, std::string_view b);

bool operator==(const LingoSymbol& a, const LingoSymbol& b);
bool operator==(const LingoPoint& a, const LingoPoint& b);
bool operator==(const LingoRect& a, const LingoRect& b);
bool operator==(const LingoProp& a, const LingoProp& b);
bool operator==(const LingoValue& a, const LingoValue& b);
bool operator!=(const LingoValue& a, const LingoValue& b);

// The canonical literal: `[#animMode: #range, #relativeTo: point(10, 20)]`, `[]`, `[:]`,
// `rect(0, 0, 100, 50)`, `"text"`. Floats are written with the fewest digits that read back
// to the same double and always with a '.' (`3.0`, `0.1`, `1.0e+300`). The text parses back
// to an equal value, with the same symbol spelling and the same float bits, except where
// Lingo has no literal: non-finite floats (written INF, -INF, NAN), strings holding a '"' or
// a line break (written between quotes as they are) and keys that are not symbols, strings
// or integers.
std::string ToLingo(const LingoValue& value);

}  // namespace tessera::host

#endif  // TESSERA_HOST_LINGO_VALUE_H
