// Reads Lingo literals as an author writes them into a LingoValue tree.
//
//   LingoResult<LingoValue> props = ParseLingo("[#animMode: #range, #relativeTo: point(10, 20)]");
//   if (!props.ok()) std::cerr << Describe(props.error());   // "column 7: expected ..."
//   LingoResult<LingoCall> call = ParseLingoCall("GetRotatedRect(rect(0, 0, 100, 50), 45)");
//
// What is accepted (whitespace — space, tab, CR, LF — may stand between any two tokens):
// - integers: optional sign and decimal digits within the 32-bit signed range (`-12`, `+7`);
// - floats: a number with a '.' or an exponent: `1.5`, `-0.25`, `3.`, `.5`, `-.5`, `2e3`,
//   `1.5E-7`; a float too large for a double is an error;
// - symbols: '#' then a letter or '_', then letters, digits and '_' (ASCII); the spelling is
//   kept, and symbols compare case-insensitively (see lingo-value.h);
// - strings: "..." holding any bytes but '"' and line breaks (Lingo has no escapes);
// - `point(h, v)` and `rect(left, top, right, bottom)` with integer arguments only (a float
//   argument is an error rather than silently rounded); the words are case-insensitive;
// - `TRUE` and `FALSE` in any case, read as the integers 1 and 0;
// - `[]` and `[:]`, linear lists `[a, b]` and property lists `[key: value, ...]` whose keys
//   are symbols, strings or integers, nested at most kMaxLingoNesting lists deep.
// Anything else is an error: the 1-based byte column where reading stopped and a message.
// Parsing never throws for bad input and its recursion is bounded by the nesting limit.
#ifndef TESSERA_HOST_LINGO_PARSER_H
#define TESSERA_HOST_LINGO_PARSER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/lingo-value.h"

namespace tessera::host {

// Lists nested deeper than this are refused, which bounds the parser's recursion.
constexpr int kMaxLingoNesting = 64;

struct LingoError {
  std::size_t column = 0;  // 1-based byte offset into the text; size + 1 at its end
  std::string message;
};

// "column 7: expected ',' or ']'".
std::string Describe(const LingoError& error);

// Either a parsed T or the error that stopped the parse.
template <typename T>
class LingoResult {
 public:
  LingoResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  LingoResult(LingoError error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  const T& value() const { return std::get<0>(state_); }
  T& value() { return std::get<0>(state_); }
  const LingoError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, LingoError> state_;
};

// A custom function call as the tool's --call takes it: `Name(arg, ...)`, the name an
// identifier (a letter or '_', then letters, digits, '_'), the parentheses required even
// with no arguments (`GetAngle()`), each argument any literal above.
struct LingoCall {
  std::string name;
  std::vector<LingoValue> arguments;
};

// One literal, with nothing but whitespace around it.
LingoResult<LingoValue> ParseLingo(std::string_view text);

// One call, with nothing but whitespace around it.
LingoResult<LingoCall> ParseLingoCall(std::string_view text);

}  // namespace tessera::host

#endif  // TESSERA_HOST_LINGO_PARSER_H
