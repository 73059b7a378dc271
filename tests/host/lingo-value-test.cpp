// The value tree on its own: kinds, equality, property lookup, copies and the printer.
#include "host/lingo-value.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/host/lingo-test-support.h"

namespace tessera::host {
namespace {

using namespace lingo_test;

// Checks the value tree mostly through tables of cases, each run by a loop that reports the
// failing row by its label or its literal. The tests build on each other's subjects: kinds and
// typed access come first, then equality and symbol folding, then the property lookup that relies
// on both. Copies are checked with the strict Identical, because == would overlook a changed
// symbol spelling. The printer tests come last, although failure messages throughout the file
// already depend on that printer.
TEST(LingoValue, FactoriesMakeTheirKind) {
  struct Case {
    LingoValue value;
    LingoKind kind;
  };
  const std::vector<Case> cases = {
      {LingoValue(), LingoKind::kInteger}, {I(-3), LingoKind::kInteger},
      {F(0.5), LingoKind::kFloat},         {Sym("range"), LingoKind::kSymbol},
      {Str("range"), LingoKind::kString},  {Pt(1, 2), LingoKind::kPoint},
      {Rc(1, 2, 3, 4), LingoKind::kRect},  {L(), LingoKind::kList},
      {P(), LingoKind::kPropList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToLingo(c.value));
    EXPECT_EQ(c.value.kind(), c.kind);
    // The kind's number doubles as the index of the stored alternative, so the order of LingoKind
    // and the order of the storage types must change together.
    EXPECT_EQ(c.value.storage().index(), static_cast<std::size_t>(c.kind));
  }
  // A default-constructed value is the integer 0, not an empty or void state.
  EXPECT_EQ(*LingoValue().As<std::int32_t>(), 0);
  // As never converts: a mismatch gives a null pointer, even between symbols and strings, which
  // both hold text.
  EXPECT_EQ(F(0.5).As<std::int32_t>(), nullptr);
  EXPECT_EQ(Sym("a").As<std::string>(), nullptr);
  EXPECT_EQ(Str("a").As<LingoSymbol>(), nullptr);
  // The struct is copied out because the temporary value dies at the end of this statement. Four
  // different numbers expose any swapped edges.
  const LingoRect rect = *Rc(1, 2, 3, 4).As<LingoRect>();
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 4);
  const LingoPoint point = *Pt(-7, 9).As<LingoPoint>();
  EXPECT_EQ(point.h, -7);
  EXPECT_EQ(point.v, 9);
}

TEST(LingoValue, Equality) {
  struct Case {
    const char* what;
    LingoValue a;
    LingoValue b;
    bool equal;
  };
  // Symbol case is ignored at any depth, inside nested lists and in property keys, while strings
  // stay exact. Order matters in property lists as well as in linear ones. The two float zeros are
  // equal here, though Identical tells them apart.
  const std::vector<Case> cases = {
      {"symbols ignore case", Sym("animMode"), Sym("ANIMMODE"), true},
      {"symbols differ by name", Sym("range"), Sym("ranges"), false},
      {"strings keep case", Str("Range"), Str("range"), false},
      {"string is no symbol", Str("range"), Sym("range"), false},
      {"integer is no float", I(1), F(1.0), false},
      {"float zeros are equal", F(0.0), F(-0.0), true},
      {"point order", Pt(1, 2), Pt(2, 1), false},
      {"point equal", Pt(-1, 2), Pt(-1, 2), true},
      {"rect edge", Rc(0, 0, 10, 20), Rc(0, 0, 10, 21), false},
      {"rect equal", Rc(0, 0, 10, 20), Rc(0, 0, 10, 20), true},
      {"list order", L({I(1), I(2)}), L({I(2), I(1)}), false},
      {"list length", L({I(1)}), L({I(1), I(1)}), false},
      {"nested lists", L({L({Sym("a")})}), L({L({Sym("A")})}), true},
      {"empty list is no property list", L(), P(), false},
      {"property order", P({{Sym("a"), I(1)}, {Sym("b"), I(2)}}),
       P({{Sym("b"), I(2)}, {Sym("a"), I(1)}}), false},
      {"property key case", P({{Sym("numFrames"), I(30)}}), P({{Sym("NUMFRAMES"), I(30)}}), true},
      {"property value", P({{Sym("a"), I(1)}}), P({{Sym("a"), I(2)}}), false},
      {"property key kind", P({{I(1), I(1)}}), P({{Str("1"), I(1)}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    // Each row is tried both ways round, so a comparison that looks only at its left operand's
    // length or kind is caught.
    EXPECT_EQ(c.b == c.a, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

TEST(LingoValue, SameSymbolIsAsciiCaseInsensitive) {
  EXPECT_TRUE(SameSymbol("relativeToPoint", "RELATIVETOPOINT"));
  EXPECT_TRUE(SameSymbol("", ""));
  // A name that is merely a prefix of the other must not match.
  EXPECT_FALSE(SameSymbol("a", "ab"));
  EXPECT_FALSE(SameSymbol("a_", "a-"));
  // '@' and '[' sit beside the upper-case letters; they must not fold onto '`' or '{'.
  EXPECT_FALSE(SameSymbol("@", "`"));
  EXPECT_FALSE(SameSymbol("[", "{"));
}

TEST(LingoValue, FindPropAnswersTheFirstMatchingKey) {
  // Three keys spell the same name apart from case: symbols at positions 1 and 4 and a string at
  // position 2. A symbol search must stop at 30 and never reach 99, and a string search must pass
  // over the symbol and give 5.
  const LingoValue list = P({{Sym("animMode"), Sym("range")},
                             {Sym("NumFrames"), I(30)},
                             {Str("numFrames"), I(5)},
                             {I(7), Sym("seven")},
                             {Sym("numframes"), I(99)}});
  struct Case {
    const char* what;
    // Results are compared by address, which proves which entry was found and that the pointer
    // leads into the list itself, not to a copy.
    const LingoValue* found;
    const LingoValue* expected;  // nullptr: absent
  };
  const LingoPropList& entries = *list.As<LingoPropList>();
  // A plain name searches symbol keys only; a string key has to be asked for with Str. The row
  // that searches a temporary list can only expect nullptr, since a pointer into that list would
  // outlive it.
  const std::vector<Case> cases = {
      {"symbol name, other case", list.FindProp("numFrames"), &entries[1].value},
      {"symbol name, exact", list.FindProp("animMode"), &entries[0].value},
      {"symbol key value", list.FindProp(Sym("NUMFRAMES")), &entries[1].value},
      {"string key", list.FindProp(Str("numFrames")), &entries[2].value},
      {"string key is case-sensitive", list.FindProp(Str("NUMFRAMES")), nullptr},
      {"integer key", list.FindProp(I(7)), &entries[3].value},
      {"integer key not a float", list.FindProp(F(7.0)), nullptr},
      {"absent name", list.FindProp("easeIn"), nullptr},
      {"name of a string key only", P({{Str("a"), I(1)}}).FindProp("a"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.found, c.expected);
  }
  // A linear list is not read as alternating keys and values, so the 30 after the symbol is not
  // found. Values that are not lists also answer nullptr.
  const LingoValue linear = L({Sym("numFrames"), I(30)});
  EXPECT_EQ(linear.FindProp("numFrames"), nullptr);
  EXPECT_EQ(I(1).FindProp(I(1)), nullptr);
}

TEST(LingoValue, CopiesAreIndependent) {
  const LingoValue original = P({{Sym("list"), L({I(1), I(2)})}});
  LingoValue copy = original;
  // The change is made two levels down, in the list held by the first entry. A copy that shared
  // its nested lists would make the 3 appear in the original too.
  copy.As<LingoPropList>()->front().value.As<LingoList>()->push_back(I(3));
  EXPECT_TRUE(Identical(original, P({{Sym("list"), L({I(1), I(2)})}})));
  EXPECT_TRUE(Identical(copy, P({{Sym("list"), L({I(1), I(2), I(3)})}})));
}

TEST(LingoPrinter, WritesCanonicalLiterals) {
  struct Case {
    LingoValue value;
    const char* text;
  };
  // The smallest integer is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
  // int before the minus sign is applied. Empty lists print differently, [] and [:], so the kind
  // survives in the text.
  const std::vector<Case> cases = {
      {I(0), "0"},
      {I(-2147483647 - 1), "-2147483648"},
      {I(2147483647), "2147483647"},
      {Sym("animMode"), "#animMode"},
      {Str(""), "\"\""},
      {Str("a b, [c]: #d"), "\"a b, [c]: #d\""},
      {Pt(10, -20), "point(10, -20)"},
      {Rc(0, -1, 100, 50), "rect(0, -1, 100, 50)"},
      {L(), "[]"},
      {P(), "[:]"},
      {L({I(1), Sym("b"), Str("c")}), "[1, #b, \"c\"]"},
      {L({L(), P(), L({L()})}), "[[], [:], [[]]]"},
      {P({{Sym("animMode"), Sym("range")},
          {Sym("numFrames"), I(30)},
          {Sym("relativeTo"), Pt(10, 20)}}),
       "[#animMode: #range, #numFrames: 30, #relativeTo: point(10, 20)]"},
      {P({{Str("k"), F(1.5)}, {I(2), L({Rc(1, 2, 3, 4)})}}), "[\"k\": 1.5, 2: [rect(1, 2, 3, 4)]]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLingo(c.value), c.text);
}

TEST(LingoPrinter, FloatsAlwaysReadAsFloats) {
  struct Case {
    double value;
    const char* text;
  };
  // Finite values print with just enough digits to read back as the same double: 0.1 needs one,
  // 0.1 + 0.2 needs seventeen. If those digits have no decimal point, ".0" is added, before the
  // exponent if there is one: 1e16 becomes 1.0e+16 and 123456789 becomes 123456789.0. Without it,
  // a whole number would read as an integer.
  const std::vector<Case> cases = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123456789.0, "123456789.0"},
      {1e16, "1.0e+16"},
      {1e300, "1.0e+300"},
      {1.5e-7, "1.5e-07"},
      {1e-7, "1.0e-07"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {DBL_MIN, "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5.0e-324"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Comparing text also covers NaN, which would fail an equality test on the value.
    EXPECT_EQ(ToLingo(F(c.value)), c.text);
  }
}

}  // namespace
}  // namespace tessera::host
