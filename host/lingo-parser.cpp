// A recursive-descent reader of Lingo literals; each Read* starts at its first character
// and on failure records the first error and answers false.
#include "host/lingo-parser.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

#include "host/double-text.h"

namespace tessera::host {
namespace {

// Longest word echoed back in a message, so a runaway word keeps the line short.
constexpr std::size_t kEchoedWordLimit = 24;
constexpr int kPointArity = 2;
constexpr int kRectArity = 4;
// Sizes the argument array in ReadWordValue, so it must cover the largest arity in use.
constexpr int kMaxArity = kRectArity;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }
// A sign or a dot alone is enough to start a number; ReadNumber then refuses it if no digit
// follows.
bool IsNumberStart(char c) { return IsDigit(c) || c == '.' || c == '+' || c == '-'; }

// A key Lingo authors write in property lists.
bool IsKeyKind(const LingoValue& key) {
  // The words true and false also pass as keys, because ReadWordValue has already turned them into
  // integers.
  return key.kind() == LingoKind::kSymbol || key.kind() == LingoKind::kString ||
         key.kind() == LingoKind::kInteger;
}

// A character as a message shows it: 'x' when printable ASCII, else its byte value.
std::string Shown(char c) {
  // Starts just above the space, which would be hard to see between quotes and is shown as byte
  // 0x20 instead.
  constexpr unsigned char kFirstPrintable = 0x21;
  constexpr unsigned char kLastPrintable = 0x7e;
  // char may be signed, and a negative value would break the range test and the table index. Byte
  // 0xe9 splits into e and 9 and reads "byte 0xe9".
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= kFirstPrintable && byte <= kLastPrintable) return std::string("'") + c + "'";
  constexpr char kHex[] = "0123456789abcdef";
  constexpr int kNibbleBits = 4;
  constexpr unsigned char kNibbleMask = 0x0f;
  return std::string("byte 0x") + kHex[byte >> kNibbleBits] + kHex[byte & kNibbleMask];
}

std::string Echoed(std::string_view word) {
  // A word of 24 characters is shown whole; one of 25 is cut to its first 24 with "..." added.
  if (word.size() <= kEchoedWordLimit) return std::string(word);
  return std::string(word.substr(0, kEchoedWordLimit)) + "...";
}

// Offsets count from 0 and columns from 1, both in bytes, so a multi-byte character takes up
// several columns.
std::string ColumnOf(std::size_t offset) { return std::to_string(offset + 1); }

// Reads one text with one cursor that only moves forward. Each reader that answers false has gone
// through Fail, directly or in a reader it called, and its callers return at once, which is why
// the first error is the one that survives. The parser keeps a view, so the text must outlive it.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  LingoResult<LingoValue> Literal() {
    SkipSpace();
    if (AtEnd()) return LingoError{1, "empty input"};
    LingoValue value;
    // The || stops at the first failure, so ReadEnd cannot replace an error from ReadValue, and
    // error_ is set whenever this branch is taken.
    if (!ReadValue(0, value) || !ReadEnd("unexpected text after the value")) return *error_;
    return value;
  }

  LingoResult<LingoCall> Call() {
    SkipSpace();
    if (AtEnd()) return LingoError{1, "empty input"};
    LingoCall call;
    if (!ReadCall(call) || !ReadEnd("unexpected text after the call")) return *error_;
    return call;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Answers false at the end of the text, so callers can test for a character without checking
  // AtEnd first.
  bool At(char c) const { return !AtEnd() && text_[pos_] == c; }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(text_[pos_])) ++pos_;
  }
  // Answers an empty view and stays put when no word character is at the cursor; callers check
  // IsWordStart beforehand. The view points into the text, so a name that is kept must be copied.
  std::string_view ReadWord() {
    const std::size_t start = pos_;
    while (!AtEnd() && IsWordChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  bool Fail(std::size_t offset, std::string message) {
    error_ = LingoError{offset + 1, std::move(message)};
    return false;
  }
  // The error is placed just past the text and the message names the opening: "[1, 2" fails at
  // column 6 with a list opened at column 1.
  bool FailUnterminated(const std::string& what, std::size_t open) {
    return Fail(text_.size(), "unterminated " + what + " opened at column " + ColumnOf(open));
  }

  bool ReadEnd(const char* message) {
    SkipSpace();
    return AtEnd() || Fail(pos_, message);
  }

  // `depth` counts the lists that enclose the value.
  bool ReadValue(int depth, LingoValue& out) {
    SkipSpace();
    if (AtEnd()) return Fail(pos_, "expected a value");
    // The first character alone chooses the reader. The sets tested below do not overlap, so no
    // reader has to give its input back to another.
    const char c = text_[pos_];
    if (c == '[') return ReadList(depth, out);
    if (c == '#') return ReadSymbol(out);
    if (c == '"') return ReadString(out);
    if (IsNumberStart(c)) return ReadNumber(out);
    if (IsWordStart(c)) return ReadWordValue(out);
    return Fail(pos_, "expected a value, found " + Shown(c));
  }

  bool ReadSymbol(LingoValue& out) {
    ++pos_;
    // The name must follow '#' directly: "# a" fails at column 2.
    if (AtEnd() || !IsWordStart(text_[pos_])) {
      return Fail(pos_, "expected a symbol name after '#'");
    }
    out = LingoValue::Symbol(std::string(ReadWord()));
    return true;
  }

  bool ReadString(LingoValue& out) {
    const std::size_t open = pos_++;
    const std::size_t start = pos_;
    // There are no escapes: a backslash is an ordinary character and the next quote ends the
    // string. A line break stops the scan too, and the string is then reported as unterminated at
    // its opening quote.
    while (!AtEnd() && text_[pos_] != '"') {
      if (IsLineBreak(text_[pos_])) break;
      ++pos_;
    }
    if (!At('"')) return Fail(open, "unterminated string");
    out = LingoValue::String(std::string(text_.substr(start, pos_ - start)));
    ++pos_;
    return true;
  }

  void SkipDigits() {
    while (!AtEnd() && IsDigit(text_[pos_])) ++pos_;
  }

  // [+-] (digits [. digits*] | . digits) [(e|E) [+-] digits]; a '.' or an exponent makes
  // it a float.
  bool ReadNumber(LingoValue& out) {
    const std::size_t start = pos_;
    if (At('+') || At('-')) ++pos_;
    const std::size_t whole_start = pos_;
    SkipDigits();
    // Digits on either side of the dot are enough: "5." and ".5" are floats, while "." and "+" are
    // refused.
    bool has_digits = pos_ > whole_start;
    bool is_float = false;
    if (At('.')) {
      is_float = true;
      const std::size_t fraction_start = ++pos_;
      SkipDigits();
      has_digits = has_digits || pos_ > fraction_start;
    }
    if (!has_digits) return Fail(start, "expected a number");
    if (At('e') || At('E')) {
      is_float = true;
      ++pos_;
      if (At('+') || At('-')) ++pos_;
      // Once an 'e' has been read, digits must follow: "1e" is an error, not the number 1 followed
      // by a word.
      if (AtEnd() || !IsDigit(text_[pos_])) return Fail(pos_, "expected digits in the exponent");
      SkipDigits();
    }
    // from_chars takes a '-' but no '+'.
    const std::size_t unsigned_start = text_[start] == '+' ? start + 1 : start;
    // For "+12" the range covers "12"; for "-12" it keeps the sign.
    const char* first = text_.data() + unsigned_start;
    const char* last = text_.data() + pos_;
    if (is_float) {
      double value = 0;
      if (!ReadDouble(first, last, &value)) return Fail(start, "float out of range");
      out = LingoValue::Float(value);
    } else {
      std::int32_t value = 0;
      const std::from_chars_result read = std::from_chars(first, last, value);
      // Since the sign is part of the range, -2147483648 is accepted while 2147483648 overflows
      // and is refused. The second test makes sure that every character was used.
      if (read.ec != std::errc() || read.ptr != last) {
        return Fail(start, "integer out of the 32-bit range");
      }
      out = LingoValue::Integer(value);
    }
    return true;
  }

  bool ReadWordValue(LingoValue& out) {
    const std::size_t start = pos_;
    const std::string_view word = ReadWord();
    // Shared by point and rect; ReadIntegerArguments fills as many places as the arity it is
    // given.
    std::int32_t arguments[kMaxArity] = {};
    if (SameSymbol(word, "point")) {
      if (!ReadIntegerArguments("point", start, kPointArity, arguments)) return false;
      out = LingoValue::Point(arguments[0], arguments[1]);
      return true;
    }
    if (SameSymbol(word, "rect")) {
      if (!ReadIntegerArguments("rect", start, kRectArity, arguments)) return false;
      out = LingoValue::Rect(arguments[0], arguments[1], arguments[2], arguments[3]);
      return true;
    }
    if (SameSymbol(word, "true")) {
      // After this the value cannot be told apart from a written 1, since no separate boolean is
      // kept.
      out = LingoValue::Integer(1);
      return true;
    }
    if (SameSymbol(word, "false")) {
      out = LingoValue::Integer(0);
      return true;
    }
    return Fail(start, "unknown word '" + Echoed(word) + "'");
  }

  // `(i, ...)` after the word `name` at `word_start`: exactly `arity` integers into `out`.
  bool ReadIntegerArguments(const std::string& name, std::size_t word_start, int arity,
                            std::int32_t* out) {
    SkipSpace();
    if (!At('(')) return Fail(pos_, "expected '(' after " + name);
    const std::string must_be_integers = name + " arguments must be integers";
    int count = 0;
    const bool read = ReadParenthesised("argument list of " + name, [&] {
      const std::size_t argument_start = pos_;
      LingoValue argument;
      // Reading text_[pos_] is allowed because ReadParenthesised checks for the end before it
      // calls an item reader.
      if (!IsNumberStart(text_[pos_])) return Fail(pos_, must_be_integers);
      if (!ReadNumber(argument)) return false;
      const std::int32_t* integer = argument.As<std::int32_t>();
      // ReadNumber also accepts floats, so point(1.5, 2) gets this far and is refused at the
      // column of 1.5.
      if (integer == nullptr) return Fail(argument_start, must_be_integers);
      // Surplus integers are counted but not stored, as `out` is only promised to hold `arity` of
      // them. point(1, 2, 3) can then report that it takes 2 integers and found 3.
      if (count < arity) out[count] = *integer;
      ++count;
      return true;
    });
    if (!read) return false;
    if (count != arity) {
      return Fail(word_start, name + " takes " + std::to_string(arity) + " integers, found " +
                                  std::to_string(count));
    }
    return true;
  }

  // `(item, ...)` from the '(' at the cursor, each item read by `read_item`, which starts
  // at the item's first character; `what` names the list when it is not closed.
  template <typename ReadItem>
  bool ReadParenthesised(const std::string& what, ReadItem read_item) {
    const std::size_t open = pos_++;
    SkipSpace();
    // An empty list succeeds without calling read_item. A function may have no arguments, while
    // point() is refused later by the count test.
    if (At(')')) {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (AtEnd()) return FailUnterminated(what, open);
      if (!read_item()) return false;
      SkipSpace();
      if (At(',')) {
        ++pos_;
        // The next round needs another item, so "(1,)" fails in the item reader when it meets the
        // ')'.
        continue;
      }
      if (At(')')) {
        ++pos_;
        return true;
      }
      if (AtEnd()) return FailUnterminated(what, open);
      return Fail(pos_, "expected ',' or ')'");
    }
  }

  // `[]`, `[:]`, `[v, ...]` or `[k: v, ...]`; the first entry decides which kind of list.
  bool ReadList(int depth, LingoValue& out) {
    const std::size_t open = pos_;
    // Tested before any entry is read, which bounds the recursion between ReadList and ReadValue.
    // The outermost list has depth 0, so exactly kMaxLingoNesting levels are accepted.
    if (depth >= kMaxLingoNesting) {
      return Fail(open, "lists nested more than " + std::to_string(kMaxLingoNesting) + " deep");
    }
    ++pos_;
    SkipSpace();
    // "[:]" is handled apart because ReadValue would refuse the ':' as the start of an entry.
    if (At(':')) {
      ++pos_;
      SkipSpace();
      if (At(']')) {
        ++pos_;
        out = LingoValue::PropList();
        return true;
      }
      if (AtEnd()) return FailUnterminated("list", open);
      return Fail(pos_, "expected ']' after '[:'");
    }
    if (At(']')) {
      ++pos_;
      out = LingoValue::List();
      return true;
    }
    LingoList items;
    LingoPropList entries;
    bool is_property_list = false;
    for (bool first = true;; first = false) {
      SkipSpace();
      if (AtEnd()) return FailUnterminated("list", open);
      const std::size_t entry_start = pos_;
      LingoValue item;
      if (!ReadValue(depth + 1, item)) return false;
      SkipSpace();
      // Decided once, after the first item. From then on [#a: 1, 2] fails for its missing ':' and
      // [1, #a: 2] fails at its ':'.
      if (first) is_property_list = At(':');
      if (is_property_list) {
        // Text that stops after a later key, as in "[#a: 1, #b", is reported as an unclosed list
        // rather than as a missing ':'.
        if (AtEnd()) return FailUnterminated("list", open);
        if (!At(':')) {
          return Fail(pos_,
                      "expected ':' after the key; a property list holds only key: value "
                      "entries");
        }
        // The kind is checked only after a ':' was seen, because 1.5 is a fine list item but not a
        // key. The error points back at the key, not at the ':'.
        if (!IsKeyKind(item)) {
          return Fail(entry_start, "a property key must be a symbol, a string or an integer");
        }
        ++pos_;
        SkipSpace();
        if (AtEnd()) return FailUnterminated("list", open);
        LingoValue value;
        if (!ReadValue(depth + 1, value)) return false;
        // Entries are added in the order written, with no check for a repeated key.
        entries.push_back(LingoProp{std::move(item), std::move(value)});
        SkipSpace();
      } else {
        if (At(':')) return Fail(pos_, "a linear list cannot hold a key: value entry");
        items.push_back(std::move(item));
      }
      if (At(',')) {
        ++pos_;
        // The comma promises another entry, so "[1,]" fails when ReadValue meets the ']'.
        continue;
      }
      if (At(']')) {
        ++pos_;
        break;
      }
      if (AtEnd()) return FailUnterminated("list", open);
      // A ':' is offered only after the first item, while the kind of list is still open.
      return Fail(pos_,
                  first && !is_property_list ? "expected ',', ':' or ']'" : "expected ',' or ']'");
    }
    out = is_property_list ? LingoValue::PropList(std::move(entries))
                           : LingoValue::List(std::move(items));
    return true;
  }

  bool ReadCall(LingoCall& call) {
    // The character can be read without an end test because Call has already refused empty input.
    if (!IsWordStart(text_[pos_])) return Fail(pos_, "expected a function name");
    call.name = std::string(ReadWord());
    SkipSpace();
    if (!At('(')) return Fail(pos_, "expected '(' after the function name");
    return ReadParenthesised("argument list", [&] {
      LingoValue argument;
      // Each argument starts again at depth 0, so the nesting limit applies to each one
      // separately.
      if (!ReadValue(0, argument)) return false;
      call.arguments.push_back(std::move(argument));
      return true;
    });
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  // Set only by Fail; the entry points read it only after a reader answered false.
  std::optional<LingoError> error_;
};

}  // namespace

std::string Describe(const LingoError& error) {
  return "column " + std::to_string(error.column) + ": " + error.message;
}

// Each parse gets a fresh Parser, since the cursor and the error belong to one text. Strings and
// symbol names are copied out, so the result does not depend on `text` afterwards.
LingoResult<LingoValue> ParseLingo(std::string_view text) { return Parser(text).Literal(); }

LingoResult<LingoCall> ParseLingoCall(std::string_view text) { return Parser(text).Call(); }

}  // namespace tessera::host
