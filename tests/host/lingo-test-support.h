// Shared by the Lingo value and parser tests: short constructors for expected trees and a
// comparison stricter than operator== (exact symbol spelling, identical float bits).
#ifndef TESSERA_TESTS_HOST_LINGO_TEST_SUPPORT_H
#define TESSERA_TESTS_HOST_LINGO_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>

#include "host/lingo-value.h"

namespace tessera::host {

// Failure messages show values as literals.
inline void PrintTo(const LingoValue& value, std::ostream* os) { *os << ToLingo(value); }

namespace lingo_test {

// These constructors nest, so an expected tree reads much like its literal: P({{Sym("a"),
// L({I(1)})}}) stands for [#a: [1]]. Integers and floats have separate helpers because the kind
// counts: I(1) and F(1.0) are different values.
inline LingoValue I(std::int32_t value) { return LingoValue::Integer(value); }
inline LingoValue F(double value) { return LingoValue::Float(value); }
inline LingoValue Sym(const char* name) { return LingoValue::Symbol(name); }
inline LingoValue Str(const char* text) { return LingoValue::String(text); }
inline LingoValue Pt(std::int32_t h, std::int32_t v) { return LingoValue::Point(h, v); }
inline LingoValue Rc(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  return LingoValue::Rect(l, t, r, b);
}
// The default argument makes L() the empty list [], which is a different kind from P(), the empty
// property list [:].
inline LingoValue L(LingoList items = {}) { return LingoValue::List(std::move(items)); }
inline LingoValue P(LingoPropList entries = {}) { return LingoValue::PropList(std::move(entries)); }

// Comparing the doubles themselves would accept 0.0 for -0.0 and reject a NaN against itself.
// Their bits tell the zeros apart, since only -0.0 has the sign bit set, and let equal NaNs match.
// memcpy reads the bits without breaking the aliasing rules.
inline std::uint64_t FloatBits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Written apart from operator== so that it also checks what == forgives; names the path
// of the first difference.
inline ::testing::AssertionResult Identical(const LingoValue& a, const LingoValue& b,
                                            const std::string& path = "value") {
  auto differ = [&](const std::string& what) {
    return ::testing::AssertionFailure()
           << path << " differs (" << what << "): " << ToLingo(a) << " vs " << ToLingo(b);
  };
  // This must come first: As gives a null pointer for another kind, and each branch below
  // dereferences b's pointer after testing only a's.
  if (a.kind() != b.kind()) return differ("kind");
  if (const auto* x = a.As<std::int32_t>()) {
    if (*x != *b.As<std::int32_t>()) return differ("integer");
  } else if (const auto* x = a.As<double>()) {
    if (FloatBits(*x) != FloatBits(*b.As<double>())) return differ("float bits");
  } else if (const auto* x = a.As<LingoSymbol>()) {
    if (x->name != b.As<LingoSymbol>()->name) return differ("symbol spelling");
  } else if (const auto* x = a.As<std::string>()) {
    if (*x != *b.As<std::string>()) return differ("string");
  } else if (const auto* x = a.As<LingoPoint>()) {
    const LingoPoint& y = *b.As<LingoPoint>();
    if (x->h != y.h || x->v != y.v) return differ("point");
  } else if (const auto* x = a.As<LingoRect>()) {
    const LingoRect& y = *b.As<LingoRect>();
    if (x->left != y.left || x->top != y.top || x->right != y.right || x->bottom != y.bottom) {
      return differ("rect");
    }
  } else if (const auto* x = a.As<LingoList>()) {
    const LingoList& y = *b.As<LingoList>();
    // Equal lengths keep y[i] in range in the loop.
    if (x->size() != y.size()) return differ("length");
    for (std::size_t i = 0; i < x->size(); ++i) {
      // The recursion lengthens the path, and a failure is passed up unchanged, so the message
      // names the innermost difference, such as value[0].value[2].
      auto item = Identical((*x)[i], y[i], path + "[" + std::to_string(i) + "]");
      if (!item) return item;
    }
  } else if (const auto* x = a.As<LingoPropList>()) {
    const LingoPropList& y = *b.As<LingoPropList>();
    if (x->size() != y.size()) return differ("length");
    for (std::size_t i = 0; i < x->size(); ++i) {
      // Entries are paired by position, not looked up by key, so order and duplicate keys count
      // too.
      const std::string entry = path + "[" + std::to_string(i) + "]";
      auto key = Identical((*x)[i].key, y[i].key, entry + ".key");
      if (!key) return key;
      auto value = Identical((*x)[i].value, y[i].value, entry + ".value");
      if (!value) return value;
    }
  }
  // Two empty lists end here. A new kind needs its own branch above, or two values of it would
  // pass whatever they hold.
  return ::testing::AssertionSuccess();
}

}  // namespace lingo_test
}  // namespace tessera::host

#endif  // TESSERA_TESTS_HOST_LINGO_TEST_SUPPORT_H
