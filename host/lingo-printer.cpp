// ToLingo: the canonical literal of a value tree.
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/double-text.h"
#include "host/lingo-value.h"

namespace tessera::host {
namespace {

void AppendValue(const LingoValue& value, std::string& out);

void AppendInteger(std::int32_t value, std::string& out) { out += std::to_string(value); }

// Shortest digits that read back to the same double, then a '.' where the shortest form has
// none, because a literal without '.' or exponent would read back as an integer.
void AppendFloat(double value, std::string& out) {
  // Both non-finite cases return early, because the search below finds no '.' in their text and
  // would tack on ".0".
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  const std::string digits = ShortestDouble(value);
  const std::size_t exponent = digits.find('e');
  // Text that already has a '.', such as 0.1, is copied unchanged, while bare digits gain a
  // fraction, so 3 becomes 3.0.
  if (digits.find('.') != std::string::npos) {
    out += digits;
  } else if (exponent == std::string::npos) {
    out += digits;
    out += ".0";
  } else {
    // The ".0" goes between mantissa and exponent, turning 1e+300 into 1.0e+300; at the very end
    // it would give 1e+300.0, which is not a number.
    out.append(digits, 0, exponent);
    out += ".0";
    out.append(digits, exponent, std::string::npos);
  }
}

// The caller supplies the text for an empty vector because the two list kinds differ there: with
// plain brackets for both, an empty property list would read back as a linear one.
template <typename Item, typename AppendItem>
void AppendBracketed(const std::vector<Item>& items, const char* empty, AppendItem append_item,
                     std::string& out) {
  if (items.empty()) {
    out += empty;
    return;
  }
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    append_item(items[i], out);
  }
  out += ']';
}

void AppendCall(const char* name, std::initializer_list<std::int32_t> arguments, std::string& out) {
  out += name;
  out += '(';
  bool first = true;
  for (const std::int32_t argument : arguments) {
    if (!first) out += ", ";
    first = false;
    AppendInteger(argument, out);
  }
  out += ')';
}

// The dereferences need no null check because kind() is the variant's index and each case asks for
// the alternative at that same position. Lists come back here for their items, so the recursion
// goes as deep as the value is nested.
void AppendValue(const LingoValue& value, std::string& out) {
  switch (value.kind()) {
    case LingoKind::kInteger:
      AppendInteger(*value.As<std::int32_t>(), out);
      return;
    case LingoKind::kFloat:
      AppendFloat(*value.As<double>(), out);
      return;
    case LingoKind::kSymbol:
      out += '#';
      out += value.As<LingoSymbol>()->name;
      return;
    case LingoKind::kString:
      out += '"';
      out += *value.As<std::string>();
      out += '"';
      return;
    case LingoKind::kPoint: {
      const LingoPoint& point = *value.As<LingoPoint>();
      AppendCall("point", {point.h, point.v}, out);
      return;
    }
    case LingoKind::kRect: {
      const LingoRect& rect = *value.As<LingoRect>();
      AppendCall("rect", {rect.left, rect.top, rect.right, rect.bottom}, out);
      return;
    }
    case LingoKind::kList:
      AppendBracketed(*value.As<LingoList>(), "[]", AppendValue, out);
      return;
    case LingoKind::kPropList:
      AppendBracketed(
          *value.As<LingoPropList>(), "[:]",
          [](const LingoProp& entry, std::string& text) {
            // Keys take the same route as values, which gives a symbol key its '#' and a string
            // key its quotes, as in [#a: 1, "b": 2].
            AppendValue(entry.key, text);
            text += ": ";
            AppendValue(entry.value, text);
          },
          out);
      return;
  }
}

}  // namespace

std::string ToLingo(const LingoValue& value) {
  std::string out;
  AppendValue(value, out);
  return out;
}

}  // namespace tessera::host
