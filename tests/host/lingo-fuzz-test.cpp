// Seeded random inputs: printed random trees must read back identically, and random bytes
// or mutated literals must only ever give a value or an error inside the text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/lingo-parser.h"
#include "tests/host/lingo-test-support.h"

namespace tessera::host {
namespace {

using namespace lingo_test;

// Feeds generated input to the Lingo parser and checks properties rather than fixed answers.
// TreeMaker builds random values, which must survive printing and parsing unchanged. CheckOutcome
// takes arbitrary text, made of random bytes or of damaged literals, and accepts either a value
// that reads back or an error whose column lies within the text. Each test starts its own
// generator from this seed, so a failing round comes up again on the next run of the same build.
constexpr std::uint32_t kSeed = 20240611;
constexpr int kTreeCount = 2000;
// Values at this depth are scalars, so a tree has at most four lists inside one another.
constexpr int kMaxTreeDepth = 4;
constexpr int kMaxListLength = 5;
constexpr int kMaxNameLength = 8;
constexpr int kRandomTextCount = 20000;
constexpr int kMaxRandomTextLength = 48;
constexpr int kMutationRounds = 20000;
constexpr int kMaxMutations = 4;
constexpr int kByteValues = 256;

// kCount is only the number of mutations and has to stay last.
enum class Mutation { kInsert, kErase, kReplace, kTruncate, kCount };

// Holds a reference to the caller's generator, which has to outlive it. Both draw from the same
// sequence, so an extra draw anywhere changes everything that follows.
class TreeMaker {
 public:
  explicit TreeMaker(std::mt19937& random) : random_(random) {}

  LingoValue Value(int depth) {
    // The scalar kinds come before the two list kinds in LingoKind.
    constexpr int kScalarKinds = static_cast<int>(LingoKind::kList);
    // Counts all kinds only as long as kPropList is the last enumerator of LingoKind.
    constexpr int kAllKinds = static_cast<int>(LingoKind::kPropList) + 1;
    // The drawn number is used directly as a kind. At the depth limit the range stops before the
    // list kinds, which ends the recursion.
    switch (static_cast<LingoKind>(Below(depth >= kMaxTreeDepth ? kScalarKinds : kAllKinds))) {
      case LingoKind::kInteger:
        return I(Integer());
      case LingoKind::kFloat:
        return F(FiniteFloat());
      case LingoKind::kSymbol:
        return LingoValue::Symbol(Name());
      case LingoKind::kString:
        return LingoValue::String(Text());
      case LingoKind::kPoint:
        return Pt(Integer(), Integer());
      case LingoKind::kRect:
        return Rc(Integer(), Integer(), Integer(), Integer());
      case LingoKind::kList: {
        // Draws 0 to 5 items, so empty lists turn up as well.
        LingoList items(Below(kMaxListLength + 1));
        for (LingoValue& item : items) item = Value(depth + 1);
        return L(std::move(items));
      }
      case LingoKind::kPropList: {
        LingoPropList entries(Below(kMaxListLength + 1));
        // Braces fix the order of evaluation: the key is drawn before the value. Keys are not
        // checked for duplicates, so a list may hold the same key twice.
        for (LingoProp& entry : entries) entry = LingoProp{Key(), Value(depth + 1)};
        return P(std::move(entries));
      }
    }
    return LingoValue();
  }

 private:
  // The distribution includes both ends, hence the minus 1: Below(3) gives 0, 1 or 2. The bound
  // has to be at least 1.
  int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

  std::int32_t Integer() {
    // Half small values, half anywhere in the range, limits included.
    constexpr int kSmall = 100;
    // Below(201) - 100 gives -100 to 100.
    if (Below(2) == 0) return Below(2 * kSmall + 1) - kSmall;
    return std::uniform_int_distribution<std::int32_t>(INT32_MIN, INT32_MAX)(random_);
  }

  // Random bits reach subnormals and huge values that a uniform range of doubles would hardly ever
  // produce. NaN and infinity are drawn again, because they have no Lingo literal.
  double FiniteFloat() {
    for (;;) {
      const std::uint64_t bits = std::uniform_int_distribution<std::uint64_t>()(random_);
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      if (std::isfinite(value)) return value;
    }
  }

  std::string Name() {
    // The first character can't be a digit, since the parser refuses "#1a". The minus 1 below
    // keeps the terminating zero of each array out of the draw.
    static const char kStart[] = "abcXYZ_";
    static const char kRest[] = "abcXYZ_019";
    std::string name(1, kStart[Below(sizeof kStart - 1)]);
    // Adds 0 to 7 characters to the first, so names are 1 to 8 long.
    const int length = Below(kMaxNameLength);
    for (int i = 0; i < length; ++i) name += kRest[Below(sizeof kRest - 1)];
    return name;
  }

  // Any byte but '"' and line breaks, which Lingo literals cannot hold.
  std::string Text() {
    std::string text;
    const int length = Below(kMaxNameLength);
    // A forbidden byte is dropped without counting, so the loop runs until the text has its full
    // length. Zero bytes and bytes above 127 are kept.
    while (static_cast<int>(text.size()) < length) {
      const char c = static_cast<char>(Below(kByteValues));
      if (c != '"' && c != '\n' && c != '\r') text += c;
    }
    return text;
  }

  LingoValue Key() {
    // The only kinds the parser takes as property keys.
    constexpr LingoKind kKeyKinds[] = {LingoKind::kSymbol, LingoKind::kString, LingoKind::kInteger};
    switch (kKeyKinds[Below(static_cast<int>(std::size(kKeyKinds)))]) {
      case LingoKind::kSymbol:
        return LingoValue::Symbol(Name());
      case LingoKind::kString:
        return LingoValue::String(Text());
      default:
        return I(Integer());
    }
  }

  std::mt19937& random_;
};

TEST(LingoFuzz, RandomTreesReadBackIdentically) {
  std::mt19937 random(kSeed);
  TreeMaker maker(random);
  for (int i = 0; i < kTreeCount; ++i) {
    const LingoValue tree = maker.Value(0);
    const std::string printed = ToLingo(tree);
    const LingoResult<LingoValue> parsed = ParseLingo(printed);
    ASSERT_TRUE(parsed.ok()) << printed << "\n" << Describe(parsed.error());
    ASSERT_TRUE(Identical(parsed.value(), tree)) << printed;
    // Printing the parsed tree again must give the same text, so the printed form is stable.
    ASSERT_EQ(ToLingo(parsed.value()), printed);
  }
}

// A value must print to a literal that reads back identically; an error must point inside
// the text (or just past its end) and say something.
void CheckOutcome(const std::string& text) {
  const LingoResult<LingoValue> parsed = ParseLingo(text);
  if (parsed.ok()) {
    const std::string printed = ToLingo(parsed.value());
    const LingoResult<LingoValue> reparsed = ParseLingo(printed);
    ASSERT_TRUE(reparsed.ok()) << printed;
    ASSERT_TRUE(Identical(reparsed.value(), parsed.value())) << printed;
  } else {
    // Columns count from 1, and an error at the end of the text lies one past it: "[" has one
    // character and fails at column 2.
    ASSERT_GE(parsed.error().column, 1u);
    ASSERT_LE(parsed.error().column, text.size() + 1);
    ASSERT_FALSE(parsed.error().message.empty());
  }
  // The same text also goes through the call parser. A call that parses is not looked at further;
  // only its errors are checked.
  const LingoResult<LingoCall> call = ParseLingoCall(text);
  if (!call.ok()) {
    ASSERT_GE(call.error().column, 1u);
    ASSERT_LE(call.error().column, text.size() + 1);
    ASSERT_FALSE(call.error().message.empty());
  }
}

TEST(LingoFuzz, RandomBytesGiveValuesOrErrors) {
  // Mostly punctuation and digits, with the letters of the words the parser knows, so that random
  // text gets past the first character more often.
  static const char kLingoBytes[] = "[]:#,\"() pointrect TRUE false 0123456789.-+eE_\n\t";
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> byte(0, kByteValues - 1);
  // The upper end is inclusive: minus 2 is the last character before the terminating zero.
  std::uniform_int_distribution<int> lingo_byte(0, sizeof kLingoBytes - 2);
  std::uniform_int_distribution<int> length(0, kMaxRandomTextLength);
  for (int i = 0; i < kRandomTextCount; ++i) {
    std::string text(length(random), '\0');
    // Even rounds use only the characters above, odd rounds any byte.
    const bool lingo_only = i % 2 == 0;
    for (char& c : text) {
      c = lingo_only ? kLingoBytes[lingo_byte(random)] : static_cast<char>(byte(random));
    }
    // PrintToString escapes unprintable bytes, so a failing input can be copied from the log.
    SCOPED_TRACE(::testing::PrintToString(text));
    CheckOutcome(text);
    // A failed ASSERT returns only from CheckOutcome, so the loop has to stop itself.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(LingoFuzz, MutatedLiteralsGiveValuesOrErrors) {
  std::mt19937 random(kSeed);
  TreeMaker maker(random);
  // The last of these is a call and not a literal, which gives the mutations a starting point for
  // ParseLingoCall too.
  std::vector<std::string> seeds = {
      "[#animMode: #range, #numFrames: 30, #relativeTo: point(10, 20), #magPoint: point(-5, 0)]",
      "[1, [2, [3, [:]]], \"s\", -.5, 2e3, rect(0, 0, 100, 50), TRUE]",
      "GetRotatedRect(rect(0,0,100,50), 45)",
  };
  constexpr int kTreeSeeds = 50;
  for (int i = 0; i < kTreeSeeds; ++i) seeds.push_back(ToLingo(maker.Value(0)));

  static const char kLingoBytes[] = "[]:#,\"()-.e0 ";
  std::uniform_int_distribution<int> any_byte(0, kByteValues - 1);
  for (int round = 0; round < kMutationRounds; ++round) {
    // A copy, so damage from one round does not carry over to the next.
    std::string text = seeds[random() % seeds.size()];
    const int mutations = 1 + static_cast<int>(random() % kMaxMutations);
    for (int m = 0; m < mutations; ++m) {
      // May equal the length, which lets an insert append. Erase and replace need an existing
      // character and do nothing at that position.
      const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
      const char c = random() % 2 == 0 ? kLingoBytes[random() % (sizeof kLingoBytes - 1)]
                                       : static_cast<char>(any_byte(random));
      switch (static_cast<Mutation>(random() % static_cast<int>(Mutation::kCount))) {
        case Mutation::kInsert:
          text.insert(at, 1, c);
          break;
        case Mutation::kErase:
          if (at < text.size()) text.erase(at, 1);
          break;
        case Mutation::kReplace:
          if (at < text.size()) text[at] = c;
          break;
        // Stands for kTruncate, since the remainder never reaches kCount. Cutting at the full
        // length leaves the text as it is.
        default:
          text.resize(at);
          break;
      }
    }
    SCOPED_TRACE(::testing::PrintToString(text));
    CheckOutcome(text);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace tessera::host
