// ParseLingo and ParseLingoCall: accepted literals with their trees, canonical printing,
// round trips, every error with its column, and the nesting limit.
#include "host/lingo-parser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>
#include <vector>

#include "tests/host/lingo-test-support.h"

namespace tessera::host {
namespace {

using namespace lingo_test;

// Tests the Lingo parser with tables of literal text. One table pairs accepted text with the tree
// it must give, and is used twice: to check parsing, and to check that the printed tree parses
// back. Further tables give the canonical printed form, and the exact column and message for
// refused text, which ExpectErrors compares for literals and calls alike. The nesting test builds
// its input from the parser's own limit, so it stays at the boundary.
struct AcceptedCase {
  std::string text;
  LingoValue expected;
};

// Shared by the parsing and the round trip test, so a row added here is checked both ways. It is
// built on the first call and stays in place for the rest of the run.
const std::vector<AcceptedCase>& AcceptedCases() {
  static const std::vector<AcceptedCase> cases = {
      // integers
      {"0", I(0)},
      {"42", I(42)},
      {"-17", I(-17)},
      {"+7", I(7)},
      {"  12 \t", I(12)},
      {"007", I(7)},
      {"-0", I(0)},
      {"2147483647", I(2147483647)},
      {"-2147483648", I(-2147483647 - 1)},
      // floats
      {"1.5", F(1.5)},
      {"-0.25", F(-0.25)},
      {"3.", F(3.0)},
      {".5", F(0.5)},
      {"-.5", F(-0.5)},
      {"+2.5", F(2.5)},
      {"2e3", F(2000.0)},
      {"1.5E-7", F(1.5e-7)},
      {"2.5e+2", F(250.0)},
      {"-0.0", F(-0.0)},
      {"0.1", F(0.1)},
      {"1.7976931348623157e308", F(DBL_MAX)},
      {"5e-324", F(std::numeric_limits<double>::denorm_min())},
      // symbols keep their spelling
      {"#range", Sym("range")},
      {"#relativeTo", Sym("relativeTo")},
      {"#RELATIVETO", Sym("RELATIVETO")},
      {"#_x1", Sym("_x1")},
      {"#A_b9", Sym("A_b9")},
      // strings
      {"\"\"", Str("")},
      {"\"hello world\"", Str("hello world")},
      {"\"[#not: a, list]\"", Str("[#not: a, list]")},
      {"\"tab\there\"", Str("tab\there")},
      {"\"caf\xc3\xa9\"", Str("caf\xc3\xa9")},
      // points and rectangles
      {"point(10, 20)", Pt(10, 20)},
      {"POINT( -5 ,0 )", Pt(-5, 0)},
      {"Point(+3,-4)", Pt(3, -4)},
      {"point (1, 2)", Pt(1, 2)},
      {"rect(0, 0, 100, 50)", Rc(0, 0, 100, 50)},
      {"RECT(-1,-2,-3,-4)", Rc(-1, -2, -3, -4)},
      {"rect(2147483647, -2147483648, 0, 0)", Rc(2147483647, -2147483647 - 1, 0, 0)},
      // constants
      {"TRUE", I(1)},
      {"false", I(0)},
      {"True", I(1)},
      // lists
      {"[]", L()},
      {"[ ]", L()},
      {"[:]", P()},
      {"[ : ]", P()},
      {"[1, 2, 3]", L({I(1), I(2), I(3)})},
      {"[1,[2,[3]],[]]", L({I(1), L({I(2), L({I(3)})}), L()})},
      {"[#a, \"b\", 1.5, point(1, 2), [:]]", L({Sym("a"), Str("b"), F(1.5), Pt(1, 2), P()})},
      {"[#a: 1]", P({{Sym("a"), I(1)}})},
      {"[#animMode: #range, #numFrames: 30, #relativeTo: point(10, 20), #magPoint: point(-5, 0)]",
       P({{Sym("animMode"), Sym("range")},
          {Sym("numFrames"), I(30)},
          {Sym("relativeTo"), Pt(10, 20)},
          {Sym("magPoint"), Pt(-5, 0)}})},
      {"[\"name\": 1, 2: #two, -3: []]",
       P({{Str("name"), I(1)}, {I(2), Sym("two")}, {I(-3), L()}})},
      {"[#a: 1, #A: 2]", P({{Sym("a"), I(1)}, {Sym("A"), I(2)}})},
      {"[#outer: [#inner: [1, 2]], #empty: [:], #none: []]",
       P({{Sym("outer"), P({{Sym("inner"), L({I(1), I(2)})}})},
          {Sym("empty"), P()},
          {Sym("none"), L()}})},
      {"\n\t[ #a :\r\n 1 ,#b:2 ]\n", P({{Sym("a"), I(1)}, {Sym("b"), I(2)}})},
  };
  return cases;
}

TEST(LingoParser, AcceptsWhatAuthorsWrite) {
  for (const AcceptedCase& c : AcceptedCases()) {
    SCOPED_TRACE(c.text);
    const LingoResult<LingoValue> parsed = ParseLingo(c.text);
    // Has to come before value() is read. A row that doesn't parse ends the whole test, while a
    // wrong tree only marks its row as failed and lets the later rows run.
    ASSERT_TRUE(parsed.ok()) << Describe(parsed.error());
    EXPECT_TRUE(Identical(parsed.value(), c.expected));
  }
}

TEST(LingoParser, AcceptedLiteralsRoundTripThroughToLingo) {
  for (const AcceptedCase& c : AcceptedCases()) {
    SCOPED_TRACE(c.text);
    // Prints the tree written in the table and not the one ParseLingo returned, so a mistake in
    // parsing the original text can't hide one in printing.
    const std::string printed = ToLingo(c.expected);
    const LingoResult<LingoValue> reparsed = ParseLingo(printed);
    ASSERT_TRUE(reparsed.ok()) << printed << ": " << Describe(reparsed.error());
    EXPECT_TRUE(Identical(reparsed.value(), c.expected)) << printed;
  }
}

TEST(LingoParser, PrintsTheCanonicalForm) {
  struct Case {
    const char* text;
    const char* canonical;
  };
  // The rows fix what printing keeps and what it drops. Spacing, a plus sign and the case of point
  // and rect are normalised, and TRUE turns into 1 because constants are plain integers. Floats
  // keep a decimal point in every row, as in "1.0e+16", since without one "3." would print as "3"
  // and read back as an integer. Symbols and the inside of strings stay as they were written.
  const std::vector<Case> cases = {
      {"[ 1 ,2 ]", "[1, 2]"},
      {"+7", "7"},
      {"TRUE", "1"},
      {"3.", "3.0"},
      {".5", "0.5"},
      {"-.5", "-0.5"},
      {"2e3", "2000.0"},
      {"1e300", "1.0e+300"},
      {"1.5E-7", "1.5e-07"},
      {"1e16", "1.0e+16"},
      {"-0.0", "-0.0"},
      {"5e-324", "5.0e-324"},
      {"#AnimMode", "#AnimMode"},
      {"Point( 1 ,-2 )", "point(1, -2)"},
      {"RECT(0,0,100,50)", "rect(0, 0, 100, 50)"},
      {"[ : ]", "[:]"},
      {"[ ]", "[]"},
      {"[#animMode:#range,#numFrames:30,#relativeTo:point(10,20)]",
       "[#animMode: #range, #numFrames: 30, #relativeTo: point(10, 20)]"},
      {"[\"k\":1, 2:[]]", "[\"k\": 1, 2: []]"},
      {"\"a  b\"", "\"a  b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LingoResult<LingoValue> parsed = ParseLingo(c.text);
    ASSERT_TRUE(parsed.ok()) << Describe(parsed.error());
    // Compares text and not trees, because "3." and "3.0" give the same value and only the printed
    // form tells them apart.
    EXPECT_EQ(ToLingo(parsed.value()), c.canonical);
  }
}

// `column` counts from 1, and the message is compared as a whole, so rewording an error in the
// parser means changing the rows that quote it.
struct ErrorCase {
  std::string text;
  std::size_t column;
  std::string message;
};

// Reads error() without asking ok() first, so each row has to be text that the chosen parser
// refuses. `as_call` picks ParseLingoCall over ParseLingo.
void ExpectErrors(const std::vector<ErrorCase>& cases, bool as_call) {
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Kept by value, because the parse result is a temporary that is gone after this statement.
    const LingoError error = as_call ? ParseLingoCall(c.text).error() : ParseLingo(c.text).error();
    EXPECT_EQ(error.column, c.column);
    EXPECT_EQ(error.message, c.message);
  }
}

// The column follows from the kind of mistake. A list that never closes is reported at the end of
// the text, with its opening column in the message: "[1, [2" fails at 7 and names the inner list
// at 5. A string that never closes is reported at its opening quote. A wrong number of arguments
// points at the word, so "point(1)" fails at 1, but an argument of the wrong kind points at that
// argument.
TEST(LingoParser, RejectsMalformedLiteralsAtTheirColumn) {
  // Reported where the key starts, even when the key is itself a list: "[#a: 1, [2]: 3]" fails at
  // 9.
  const std::string key_kind = "a property key must be a symbol, a string or an integer";
  // The first entry decides which kind of list it is. After "#a: 1" each entry needs a colon, so
  // "[#a: 1, 2]" fails at 10, where the colon was due. After a plain 1 it is the colon that is
  // refused, with another message.
  const std::string needs_colon =
      "expected ':' after the key; a property list holds only key: value entries";
  // A float is refused even when it is a whole number, as in "point(1, 2.)", and a missing
  // argument gets this message too. An integer that is too large keeps the range message instead.
  const std::string point_integers = "point arguments must be integers";
  // Rows with unusual bytes need care when edited. The one with a zero byte passes its length of
  // 6, because a string built from the bare literal would end at that byte. Unprintable bytes
  // appear in the message as hexadecimal. An unknown word is cut after 24 characters, which is why
  // the long one ends in "x...".
  const std::vector<ErrorCase> cases = {
      // empty input
      {"", 1, "empty input"},
      {" \t\n ", 1, "empty input"},
      // unterminated lists and strings
      {"[", 2, "unterminated list opened at column 1"},
      {"[1, 2", 6, "unterminated list opened at column 1"},
      {"[1,", 4, "unterminated list opened at column 1"},
      {"[[1]", 5, "unterminated list opened at column 1"},
      {"[1, [2", 7, "unterminated list opened at column 5"},
      {"[#a: [1, 2]", 12, "unterminated list opened at column 1"},
      {"[#a", 4, "unterminated list opened at column 1"},
      {"[#a:", 5, "unterminated list opened at column 1"},
      {"[#a: 1, #b ", 12, "unterminated list opened at column 1"},
      {"[:", 3, "unterminated list opened at column 1"},
      {"[: 1]", 4, "expected ']' after '[:'"},
      {"\"abc", 1, "unterminated string"},
      {"[\"abc]", 2, "unterminated string"},
      {"[1, \"ab\ncd\"]", 5, "unterminated string"},
      {"\"ab\rcd\"", 1, "unterminated string"},
      // missing colon or comma, and mixed entries
      {"[#a: 1, #b 2]", 12, needs_colon},
      {"[#a: 1, 2]", 10, needs_colon},
      {"[1, #a: 2]", 7, "a linear list cannot hold a key: value entry"},
      {"[1 2]", 4, "expected ',', ':' or ']'"},
      {"[1, 2 3]", 7, "expected ',' or ']'"},
      {"[#a: 1 #b: 2]", 8, "expected ',' or ']'"},
      {"[#a: 1 : 2]", 8, "expected ',' or ']'"},
      {"[1, ]", 5, "expected a value, found ']'"},
      {"[,]", 2, "expected a value, found ','"},
      {"[#a: ]", 6, "expected a value, found ']'"},
      // property keys
      {"[point(1, 2): 3]", 2, key_kind},
      {"[1.5: 2]", 2, key_kind},
      {"[#a: 1, [2]: 3]", 9, key_kind},
      {"[[:]: 3]", 2, key_kind},
      // trailing text
      {"[1] x", 5, "unexpected text after the value"},
      {"12abc", 3, "unexpected text after the value"},
      {"#a #b", 4, "unexpected text after the value"},
      {"1.5.2", 4, "unexpected text after the value"},
      {"[]]", 3, "unexpected text after the value"},
      {"\"a\"\"b\"", 4, "unexpected text after the value"},
      // numbers
      {"2147483648", 1, "integer out of the 32-bit range"},
      {"-2147483649", 1, "integer out of the 32-bit range"},
      {"[1, 99999999999]", 5, "integer out of the 32-bit range"},
      {"1e400", 1, "float out of range"},
      {"-1e400", 1, "float out of range"},
      {"1e-400", 1, "float out of range"},
      {"-", 1, "expected a number"},
      {".", 1, "expected a number"},
      {"-x", 1, "expected a number"},
      {"+ 5", 1, "expected a number"},
      {"--5", 1, "expected a number"},
      {"1e", 3, "expected digits in the exponent"},
      {"1e+", 4, "expected digits in the exponent"},
      {"[2E-x]", 5, "expected digits in the exponent"},
      // symbols and words
      {"#", 2, "expected a symbol name after '#'"},
      {"#1a", 2, "expected a symbol name after '#'"},
      {"# a", 2, "expected a symbol name after '#'"},
      {"VOID", 1, "unknown word 'VOID'"},
      {"[#a: nothing]", 6, "unknown word 'nothing'"},
      {"abcdefghijklmnopqrstuvwxyz0123", 1, "unknown word 'abcdefghijklmnopqrstuvwx...'"},
      // points and rectangles
      {"point", 6, "expected '(' after point"},
      {"point 1, 2", 7, "expected '(' after point"},
      {"rect[1, 2, 3, 4]", 5, "expected '(' after rect"},
      {"point(1)", 1, "point takes 2 integers, found 1"},
      {"point()", 1, "point takes 2 integers, found 0"},
      {"point(1, 2, 3)", 1, "point takes 2 integers, found 3"},
      {"[#a: rect(1, 2, 3)]", 6, "rect takes 4 integers, found 3"},
      {"point(1.5, 2)", 7, point_integers},
      {"point(1, 2.)", 10, point_integers},
      {"point(1, #a)", 10, point_integers},
      {"point(1, )", 10, point_integers},
      {"rect(point(1, 2), 3, 4, 5)", 6, "rect arguments must be integers"},
      {"point(1 2)", 9, "expected ',' or ')'"},
      {"point(1, 2", 11, "unterminated argument list of point opened at column 6"},
      {"point(", 7, "unterminated argument list of point opened at column 6"},
      {"point(1, 3000000000)", 10, "integer out of the 32-bit range"},
      // stray characters
      {"@", 1, "expected a value, found '@'"},
      {"]", 1, "expected a value, found ']'"},
      {"[1, @]", 5, "expected a value, found '@'"},
      {std::string(1, '\x01'), 1, "expected a value, found byte 0x01"},
      {"\xff", 1, "expected a value, found byte 0xff"},
      {std::string("[1, \0]", 6), 5, "expected a value, found byte 0x00"},
      {"-INF", 1, "expected a number"},
      {"NAN", 1, "unknown word 'NAN'"},
  };
  ExpectErrors(cases, false);
}

// Zero or fewer repetitions give an empty string.
std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Tests both sides of the limit: exactly kMaxLingoNesting lists are accepted, and one more is
// refused at the bracket that opens it.
TEST(LingoParser, NestingIsBoundedAtTheLimit) {
  const LingoResult<LingoValue> deepest =
      ParseLingo(Repeated("[", kMaxLingoNesting) + Repeated("]", kMaxLingoNesting));
  ASSERT_TRUE(deepest.ok()) << Describe(deepest.error());
  int depth = 0;
  // Follows the first item of each list down to the empty one in the middle. The counter goes up
  // once per list, the innermost included, so "[[]]" would count 2. The cast is not checked for
  // null, which is fine here because the text holds nothing but lists.
  for (const LingoValue* list = &deepest.value(); list != nullptr; ++depth) {
    const LingoList& items = *list->As<LingoList>();
    list = items.empty() ? nullptr : &items.front();
  }
  EXPECT_EQ(depth, kMaxLingoNesting);

  // The 64 is written out while the columns below are computed, so a change of kMaxLingoNesting
  // also needs a change here.
  const std::string too_deep = "lists nested more than 64 deep";
  // The column of the first bracket beyond the limit, 65 when the limit is 64.
  const std::size_t first_refused = kMaxLingoNesting + 1;
  // The error has to come as soon as the limit is passed: 100000 brackets fail at the same column
  // as 65, and none of the unclosed rows gets as far as the "unterminated" message. Longer pieces
  // move the column: "[#a: " has 5 characters, so the 65th list opens at 5 * 64 + 1 = 321, and
  // with "[1, " at 4 * 64 + 1 = 257.
  const std::vector<ErrorCase> cases = {
      {Repeated("[", kMaxLingoNesting + 1) + Repeated("]", kMaxLingoNesting + 1), first_refused,
       too_deep},
      {Repeated("[", 100000), first_refused, too_deep},
      {Repeated("[#a: ", kMaxLingoNesting + 1), 5 * kMaxLingoNesting + 1, too_deep},
      {Repeated("[1, ", kMaxLingoNesting + 1), 4 * kMaxLingoNesting + 1, too_deep},
  };
  ExpectErrors(cases, false);

  // The argument list is not counted as a level of nesting. "F(" only shifts the text by two
  // columns, so the 65th bracket stands at 2 + 65 = 67, which is 3 + 64.
  const std::vector<ErrorCase> call_cases = {
      {"F(" + Repeated("[", kMaxLingoNesting + 1), 3 + kMaxLingoNesting, too_deep},
  };
  ExpectErrors(call_cases, true);
}

TEST(LingoCallParser, AcceptsNamesAndArguments) {
  struct Case {
    std::string text;
    std::string name;
    LingoList arguments;
  };
  // Names keep their spelling, and spaces are allowed around each part. In the last row "point" is
  // an ordinary function name with two integer arguments, although ParseLingo would read the same
  // text as a point.
  const std::vector<Case> cases = {
      {"GetAngle()", "GetAngle", {}},
      {"GetAngle( )", "GetAngle", {}},
      {"SetInterpolation(2)", "SetInterpolation", {I(2)}},
      {"GetRotatedRect(rect(0,0,100,50), 45)", "GetRotatedRect", {Rc(0, 0, 100, 50), I(45)}},
      {"  SetCenter ( point(-3, 4) , #pixels , \"x\" , [1, 2] , [#a: 1.5] )  ",
       "SetCenter",
       {Pt(-3, 4), Sym("pixels"), Str("x"), L({I(1), I(2)}), P({{Sym("a"), F(1.5)}})}},
      {"_f2(TRUE)", "_f2", {I(1)}},
      {"point(1, 2)", "point", {I(1), I(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LingoResult<LingoCall> parsed = ParseLingoCall(c.text);
    ASSERT_TRUE(parsed.ok()) << Describe(parsed.error());
    EXPECT_EQ(parsed.value().name, c.name);
    // Both argument lists are wrapped in a list value, so that one Identical call compares their
    // length and all their items.
    EXPECT_TRUE(Identical(L(parsed.value().arguments), L(c.arguments)));
  }
}

// Errors inside an argument keep the wording and place they have in a literal, counted from the
// start of the call: "F(point(1))" fails at 3, where the word point begins. An argument list holds
// values only, so the colon in "F(#a: 1)" is refused at 5.
TEST(LingoCallParser, RejectsMalformedCallsAtTheirColumn) {
  // An unclosed call is reported at the end of the text, like a list, but its message gives the
  // column of the parenthesis and not the function's name.
  const std::vector<ErrorCase> cases = {
      {"", 1, "empty input"},
      {"   ", 1, "empty input"},
      {"(1)", 1, "expected a function name"},
      {"1x()", 1, "expected a function name"},
      {"#f()", 1, "expected a function name"},
      {"GetAngle", 9, "expected '(' after the function name"},
      {"GetAngle 2", 10, "expected '(' after the function name"},
      {"Get-Angle()", 4, "expected '(' after the function name"},
      {"F(", 3, "unterminated argument list opened at column 2"},
      {"F(1", 4, "unterminated argument list opened at column 2"},
      {"F(1, ", 6, "unterminated argument list opened at column 2"},
      {"F(1,)", 5, "expected a value, found ')'"},
      {"F(1 2)", 5, "expected ',' or ')'"},
      {"F(1) x", 6, "unexpected text after the call"},
      {"F()()", 4, "unexpected text after the call"},
      {"F([1, 2)", 8, "expected ',' or ']'"},
      {"F(#a: 1)", 5, "expected ',' or ')'"},
      {"F(point(1))", 3, "point takes 2 integers, found 1"},
      {"F(\"a)", 3, "unterminated string"},
  };
  ExpectErrors(cases, true);
}

TEST(LingoError, DescribeNamesTheColumn) {
  // Uses an error made by hand, so the format is checked apart from the parser; the next line does
  // the same with a real one.
  EXPECT_EQ(Describe(LingoError{7, "expected ',' or ']'"}), "column 7: expected ',' or ']'");
  EXPECT_EQ(Describe(ParseLingo("[1 2]").error()), "column 4: expected ',', ':' or ']'");
}

}  // namespace
}  // namespace tessera::host
