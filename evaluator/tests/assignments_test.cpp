// Assignments, definitions, and the substitution of variables and user functions.
#include <gtest/gtest.h>

#include "evaluation.h"

namespace korvel::testing {
namespace {

constexpr auto kInvalid = ErrorKind::InvalidArgument;
constexpr auto kOverflow = ErrorKind::Overflow;

KORVEL_PATHS_SUITE(Substitution);
KORVEL_PATHS_SUITE(TraiterFonction);
KORVEL_PATHS_SUITE(Assignment);
KORVEL_PATHS_SUITE(TraiterVariable);
KORVEL_PATHS_SUITE(EndlessPasses);

// Whether the one-pass evaluation takes the text of a row. It never takes an assignment or a
// definition, nor a text in which a stored function may occur, nor a name that holds another
// name.
enum class OnePassRoad { Takes, Declines };
constexpr auto kTakes = OnePassRoad::Takes;
constexpr auto kDeclines = OnePassRoad::Declines;

struct Case {
  std::vector<const char*> before;
  const char* text;
  double value;
  const char* stored;
  OnePassRoad road;
};

// Each case starts on a new object: the texts of `before`, then `text`.
TEST_P(Substitution, VariablesAndCallsOnAFreshObject) {
  const Case cases[] = {
      {{}, "a = 2", 2, "a = 2", kDeclines},
      {{"a = 2"}, "a*3", 6, "2*3", kTakes},
      {{"a = 2"}, "A = 7", 7, "A = 7", kDeclines},
      {{"a = 2", "A = 7"}, "a+1", 8, "7+1", kTakes},  // one record: keys ignore case
      {{"a = 2", "A = 7"}, "A+1", 1, "A+1", kTakes},  // the text search is exact-case
      {{}, "f(x) = x*x", 0, "f(x) = x*x", kDeclines},
      {{"f(x) = x*x"}, "f(3)+1", 10, "9+1", kDeclines},
      {{"f(x) = x*x"}, "1+f(3)", 10, "1+9", kDeclines},
      {{"f(x) = x*x"}, "f (3)", 9, "9", kDeclines},
      {{"f(x) = x*x"}, "a = f(2)", 4, "a = f(2)", kDeclines},  // "=" before "(": an assignment
      {{"f(x) = x*x"}, "f(5 2)", 0, "0", kDeclines},           // x takes "5 2", which reads as 0
      {{"g(x y) = x-y"}, "g(5 2)", 3, "3", kDeclines},
      {{"g(x  y) = x-y"}, "g(5   2)", 3, "3", kDeclines},  // runs of blanks separate
      {{"g(x y) = x-y"}, "g(5 2 1)", 5, "5", kDeclines},   // y takes "2 1", which reads as 0
      {{"k = 2", "h(x) = x*k"}, "h(3)", 6, "6", kDeclines},
      {{"k = 2", "h(x) = x*k", "k = 10"}, "h(3)", 30, "30", kDeclines},  // variables are read at the call
      {{"a = 2", "ab = 5"}, "ab+a", 2, "2b+2", kDeclines},               // the variable stored first is served first
      {{"ab = 5", "a = 2"}, "ab+a", 7, "5+2", kDeclines},
      {{"s = 1"}, "sin(s)+s", 1.841470984807897, " 0,841470984807897+1", kTakes},
      {{"s = 1", "h(t) = sin(t)"}, "h(1)", 0, "0", kDeclines},  // the body's sin meets s first: 1in(1)
      {{"q(x) = exp(x)"}, "q(1)", 0, "0", kDeclines},           // the x of exp is a parameter too
      {{"f( x ) = x"}, "f(7)", 7, "7", kDeclines},
      {{"z() = 4"}, "z()", 4, "4", kDeclines},
      {{"x = 2,5"}, "x*2", 5, "2,5*2", kTakes},        // values are written in the regional form
      {{"v = -3"}, "2-v", 5, "2+3", kTakes},           // 2--3, then the double minus
      {{"d(x) = x+1"}, "d(d(1))", 3, "3", kDeclines},  // an argument may call a function
  };
  for (const auto& c : cases) expectQuietRun(path(), c.before, c.text, c.stored, c.value, c.road == kDeclines);
}

// Names inside names, and names that the values written bring in: each pass serves the names
// in store order, each at its first occurrence in the text as it stands then.
TEST_P(TraiterVariable, OverlappingNamesInStoreOrder) {
  const Case cases[] = {
      {{"a = 2", "2c = 5", "c9 = 1"}, "ac9", 59, "59", kDeclines},  // a makes 2c9, then 2c is found
      {{"x = 10^20", "E = 3"}, "x", 33, "13+20", kDeclines},        // the value text 1E+20 holds an E
      {{"v9 = 1", "v99 = 2", "v999 = 3"}, "v999", 199, "199", kDeclines},
      {{"v9 = 1", "v99 = 2", "v999 = 3"}, "v99+v9", 20, "19+1", kDeclines},
      {{"v999 = 3", "v99 = 2", "v9 = 1"}, "v999+v99+v9", 6, "3+2+1", kDeclines},
      {{"v999 = 3", "v99 = 2", "v9 = 1"}, "v9999", 39, "39", kDeclines},
      {{"E = 3"}, "1E+2", 15, "13+2", kDeclines},
      {{"E = 3"}, "2*1E-2", 24, "2*13-2", kDeclines},
      {{"e = 2"}, "2e-3", 19, "22-3", kTakes},
      {{"e = 2"}, "1E+2+e", 102, "1E+2+2", kTakes},
      {{"a = 2", "ab = 5"}, "ab+a", 2, "2b+2", kDeclines},
      {{"ab = 5", "a = 2"}, "ab+a", 7, "5+2", kDeclines},
  };
  for (const auto& c : cases) expectQuietRun(path(), c.before, c.text, c.stored, c.value, c.road == kDeclines);
}

// A hundred thousand names, vi holding i mod 97 and v5 then 7: the shorter names, stored first,
// are found inside the longer ones.
TEST_P(TraiterVariable, HundredThousandNames) {
  Evaluation e(path(), false);
  for (int i = 0; i < 100'000; ++i) e.run("v" + std::to_string(i) + "=" + std::to_string(i % 97));
  e.run("v5=7");
  const struct {
    const char* text;
    double value;
    const char* stored;
  } rows[] = {
      {"v5*2", 14, "7*2"}, {"2+3*4", 14, "2+3*4"}, {"v12345", 12345, "12345"}, {"v99999+v5", 100006, "99999+7"},
      {"v5v5", 77, "77"},
  };
  for (const auto& row : rows) {
    const Outcome out = e.run(row.text);
    EXPECT_EQ(out.value, row.value) << row.text;
    EXPECT_EQ(out.stored, row.stored) << row.text;
  }
}

TEST_P(TraiterFonction, CallThatCannotBeExpandedIsReported) {
  Evaluation e(path());
  e.run("f(x) = x*x");
  Outcome out = e.run("f+1");
  EXPECT_EQ(out.value, 1);
  EXPECT_EQ(out.reports, (std::vector<Report>{report("TraiterFonction", kInvalid, "f+1"),
                                              report("TraiterFonction", kInvalid, "f")}));
  e.run("g(x y) = x-y");
  out = e.run("g(5)");  // fewer arguments than parameters
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.reports.front(), report("TraiterFonction", kInvalid, "g(5)"));
}

// A failing argument is evaluated, and reported, once per occurrence of its parameter.
TEST_P(TraiterFonction, ArgumentIsEvaluatedAtEachOccurrence) {
  Evaluation e(path());
  e.run("t(x) = x+x+x");
  const Outcome out = e.run("t(1/0)");
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.reports.size(), 3u);
}

TEST_P(Assignment, ValueStoredIsWhatEvalYieldsAfterReports) {
  Evaluation e(path());
  Outcome out = e.run("a = 1/0");
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.reports.size(), 1u);
  EXPECT_EQ(e.value("a+1"), 1);
}

// An empty name is refused: nothing is evaluated, nothing is stored, and later texts are
// unaffected.
TEST_P(Assignment, EmptyNamesAreRefused) {
  for (const char* text : {" = 5", "=5", "(x)=x", " (x) = 1/0", "= 1/0"}) {
    Evaluation e(path());
    const Outcome out = e.run(text);
    EXPECT_EQ(out.error, kInvalid) << text;
    EXPECT_TRUE(out.reports.empty()) << text;
    EXPECT_EQ(out.stored, text);
    EXPECT_EQ(e.value("2+3"), 5) << text;
    EXPECT_EQ(e.value("(2)"), 2) << text;
  }
}

// The first "=" and the first "(" are read in 16 bits by the tests that tell texts apart, and
// Affecter reads one past its "=" in 16 bits too.
TEST_P(Assignment, MarksBeyondThe16BitRangeFailEvaluer) {
  const auto equalsAt = [](std::size_t position) {
    std::string text(1, 'a');
    text.append(position - 2, ' ').append("=1");
    return text;
  };
  Evaluation e(path());
  EXPECT_EQ(e.run(equalsAt(32766)).value, 1);
  EXPECT_EQ(e.run(equalsAt(32767)).error, kOverflow);
  EXPECT_EQ(e.run(equalsAt(32768)).error, kOverflow);
  EXPECT_EQ(e.run(std::string(32766, '0') + "+(2)").error, kOverflow);  // "(" at 32,768
  EXPECT_EQ(e.run(std::string(32765, '0') + "+(2)").value, 2);          // "(" at 32,767
}

// TraiterVariable reads positions in 16 bits: an occurrence that ends at 32,767 or later fails.
TEST_P(TraiterVariable, OccurrenceEndingBeyondThe16BitRangeOverflows) {
  Evaluation e(path());
  e.run("x = 1");
  Outcome out = e.run(std::string(32765, '0') + "+x");  // x at 32,767
  EXPECT_EQ(out.value, 1);                              // the right side x alone is replaced
  ASSERT_EQ(out.reports.size(), 1u);
  EXPECT_EQ(out.reports[0].FonctionName, "TraiterVariable");
  EXPECT_EQ(out.reports[0].errDesc, description(kOverflow));
  out = e.run(std::string(32764, '0') + "+x");
  EXPECT_EQ(out.value, 1);
  EXPECT_TRUE(out.reports.empty());
}

// Substitutions that would never end are cut by the pass budget (overflow) or the size cap
// (exhausted memory); the evaluation then goes on.
TEST_P(EndlessPasses, AreReportedUnderTheStagesOwnName) {
  struct EndlessCase {
    std::vector<const char*> before;
    const char* text;
    const char* stage;
    ErrorKind kind;
  };
  const EndlessCase cases[] = {
      {{"E = 1E+20"}, "E", "TraiterVariable", kOverflow},  // E is in its own value
      {{"1 = 1"}, "1+1", "TraiterVariable", kOverflow},    // a name made of digits
      {{"u(x) = u(x)"}, "u(1)", "TraiterFonction", kOverflow},
      {{"p(x) = q(x)", "q(x) = p(x)"}, "p(2)", "TraiterFonction", kOverflow},
      {{"r(E) = E"}, "r(1E+20)", "TraiterFonction", kOverflow},  // a parameter in its value
  };
  for (const auto& c : cases) {
    Evaluation e(path());
    for (const char* text : c.before) e.run(text);
    const Outcome out = e.run(c.text);
    ASSERT_TRUE(out.value) << c.text;
    ASSERT_FALSE(out.reports.empty()) << c.text;
    EXPECT_EQ(out.reports[0].FonctionName, c.stage) << c.text;
    EXPECT_EQ(out.reports[0].errDesc, description(c.kind)) << c.text;
  }
}

TEST_P(EndlessPasses, GrowingTextHitsTheSizeCap) {
  Evaluation e(path());
  e.run("w(x) = w(x)+" + std::string(4000, '1'));
  const Outcome out = e.run("w(1)");
  ASSERT_TRUE(out.value);
  ASSERT_FALSE(out.reports.empty());
  EXPECT_EQ(out.reports[0].FonctionName, "TraiterFonction");
  EXPECT_EQ(out.reports[0].errDesc, description(ErrorKind::OutOfMemory));
}

TEST_P(EndlessPasses, SixteenThousandOccurrencesOfOneVariableStillWork) {
  Evaluation e(path());
  e.run("x = 1");
  std::string text = "x";
  for (int i = 1; i < 16000; ++i) text += "+x";
  const Outcome out = e.run(text);
  EXPECT_EQ(out.value, 16000);
  EXPECT_TRUE(out.reports.empty());
}

KORVEL_PATHS_INSTANTIATE(Substitution);
KORVEL_PATHS_INSTANTIATE(TraiterFonction);
KORVEL_PATHS_INSTANTIATE(Assignment);
KORVEL_PATHS_INSTANTIATE(TraiterVariable);
KORVEL_PATHS_INSTANTIATE(EndlessPasses);

}  // namespace
}  // namespace korvel::testing
