// Assignments, definitions, and the substitution of variables and user functions.
#include <gtest/gtest.h>

#include "evaluation.h"

namespace korvel::testing {
namespace {

constexpr auto kInvalid = ErrorKind::InvalidArgument;
constexpr auto kOverflow = ErrorKind::Overflow;

struct Case {
  std::vector<const char*> before;
  const char* text;
  double value;
  const char* stored;
};

// Each case starts on a new object: the texts of `before`, then `text`.
TEST(Substitution, VariablesAndCallsOnAFreshObject) {
  const Case cases[] = {
      {{}, "a = 2", 2, "a = 2"},
      {{"a = 2"}, "a*3", 6, "2*3"},
      {{"a = 2"}, "A = 7", 7, "A = 7"},
      {{"a = 2", "A = 7"}, "a+1", 8, "7+1"},      // one record: keys ignore case
      {{"a = 2", "A = 7"}, "A+1", 1, "A+1"},      // the text search is exact-case
      {{}, "f(x) = x*x", 0, "f(x) = x*x"},
      {{"f(x) = x*x"}, "f(3)+1", 10, "9+1"},
      {{"f(x) = x*x"}, "1+f(3)", 10, "1+9"},
      {{"f(x) = x*x"}, "f (3)", 9, "9"},
      {{"f(x) = x*x"}, "a = f(2)", 4, "a = f(2)"},  // "=" before "(": an assignment
      {{"f(x) = x*x"}, "f(5 2)", 0, "0"},           // x takes "5 2", which reads as 0
      {{"g(x y) = x-y"}, "g(5 2)", 3, "3"},
      {{"g(x  y) = x-y"}, "g(5   2)", 3, "3"},       // runs of blanks separate
      {{"g(x y) = x-y"}, "g(5 2 1)", 5, "5"},        // y takes "2 1", which reads as 0
      {{"k = 2", "h(x) = x*k"}, "h(3)", 6, "6"},
      {{"k = 2", "h(x) = x*k", "k = 10"}, "h(3)", 30, "30"},  // variables are read at the call
      {{"a = 2", "ab = 5"}, "ab+a", 2, "2b+2"},     // the variable stored first is served first
      {{"ab = 5", "a = 2"}, "ab+a", 7, "5+2"},
      {{"s = 1"}, "sin(s)+s", 1.841470984807897, " 0,841470984807897+1"},
      {{"s = 1", "h(t) = sin(t)"}, "h(1)", 0, "0"},  // the body's sin meets s first: 1in(1)
      {{"q(x) = exp(x)"}, "q(1)", 0, "0"},           // the x of exp is a parameter too
      {{"f( x ) = x"}, "f(7)", 7, "7"},
      {{"z() = 4"}, "z()", 4, "4"},
      {{"x = 2,5"}, "x*2", 5, "2,5*2"},              // values are written in the regional form
      {{"v = -3"}, "2-v", 5, "2+3"},                 // 2--3, then the double minus
      {{"d(x) = x+1"}, "d(d(1))", 3, "3"},           // an argument may call a function
  };
  for (const auto& c : cases) {
    Evaluation e;
    for (const char* text : c.before) ASSERT_TRUE(e.run(text).value) << text;
    const Outcome out = e.run(c.text);
    EXPECT_EQ(out.value, c.value) << c.text;
    EXPECT_EQ(out.stored, c.stored) << c.text;
    EXPECT_TRUE(out.reports.empty()) << c.text << ": " << (out.reports.empty() ? Report{} : out.reports[0]);
  }
}

TEST(TraiterFonction, CallThatCannotBeExpandedIsReported) {
  Evaluation e;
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
TEST(TraiterFonction, ArgumentIsEvaluatedAtEachOccurrence) {
  Evaluation e;
  e.run("t(x) = x+x+x");
  const Outcome out = e.run("t(1/0)");
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.reports.size(), 3u);
}

TEST(Assignment, ValueStoredIsWhatEvalYieldsAfterReports) {
  Evaluation e;
  Outcome out = e.run("a = 1/0");
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.reports.size(), 1u);
  EXPECT_EQ(e.value("a+1"), 1);
}

// An empty name is refused: nothing is evaluated, nothing is stored, and later texts are
// unaffected.
TEST(Assignment, EmptyNamesAreRefused) {
  for (const char* text : {" = 5", "=5", "(x)=x", " (x) = 1/0", "= 1/0"}) {
    Evaluation e;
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
TEST(Assignment, MarksBeyondThe16BitRangeFailEvaluer) {
  const auto equalsAt = [](std::size_t position) {
    std::string text(1, 'a');
    text.append(position - 2, ' ').append("=1");
    return text;
  };
  Evaluation e;
  EXPECT_EQ(e.run(equalsAt(32766)).value, 1);
  EXPECT_EQ(e.run(equalsAt(32767)).error, kOverflow);
  EXPECT_EQ(e.run(equalsAt(32768)).error, kOverflow);
  EXPECT_EQ(e.run(std::string(32766, '0') + "+(2)").error, kOverflow);  // "(" at 32,768
  EXPECT_EQ(e.run(std::string(32765, '0') + "+(2)").value, 2);          // "(" at 32,767
}

// TraiterVariable reads positions in 16 bits: an occurrence that ends at 32,767 or later fails.
TEST(TraiterVariable, OccurrenceEndingBeyondThe16BitRangeOverflows) {
  Evaluation e;
  e.run("x = 1");
  Outcome out = e.run(std::string(32765, '0') + "+x");  // x at 32,767
  EXPECT_EQ(out.value, 1);                               // the right side x alone is replaced
  ASSERT_EQ(out.reports.size(), 1u);
  EXPECT_EQ(out.reports[0].FonctionName, "TraiterVariable");
  EXPECT_EQ(out.reports[0].errDesc, description(kOverflow));
  out = e.run(std::string(32764, '0') + "+x");
  EXPECT_EQ(out.value, 1);
  EXPECT_TRUE(out.reports.empty());
}

// Substitutions that would never end are cut by the pass budget (overflow) or the size cap
// (exhausted memory); the evaluation then goes on.
TEST(EndlessPasses, AreReportedUnderTheStagesOwnName) {
  struct EndlessCase {
    std::vector<const char*> before;
    const char* text;
    const char* stage;
    ErrorKind kind;
  };
  const EndlessCase cases[] = {
      {{"E = 1E+20"}, "E", "TraiterVariable", kOverflow},     // E is in its own value
      {{"1 = 1"}, "1+1", "TraiterVariable", kOverflow},       // a name made of digits
      {{"u(x) = u(x)"}, "u(1)", "TraiterFonction", kOverflow},
      {{"p(x) = q(x)", "q(x) = p(x)"}, "p(2)", "TraiterFonction", kOverflow},
      {{"r(E) = E"}, "r(1E+20)", "TraiterFonction", kOverflow},  // a parameter in its value
  };
  for (const auto& c : cases) {
    Evaluation e;
    for (const char* text : c.before) e.run(text);
    const Outcome out = e.run(c.text);
    ASSERT_TRUE(out.value) << c.text;
    ASSERT_FALSE(out.reports.empty()) << c.text;
    EXPECT_EQ(out.reports[0].FonctionName, c.stage) << c.text;
    EXPECT_EQ(out.reports[0].errDesc, description(c.kind)) << c.text;
  }
}

TEST(EndlessPasses, GrowingTextHitsTheSizeCap) {
  Evaluation e;
  e.run("w(x) = w(x)+" + std::string(4000, '1'));
  const Outcome out = e.run("w(1)");
  ASSERT_TRUE(out.value);
  ASSERT_FALSE(out.reports.empty());
  EXPECT_EQ(out.reports[0].FonctionName, "TraiterFonction");
  EXPECT_EQ(out.reports[0].errDesc, description(ErrorKind::OutOfMemory));
}

TEST(EndlessPasses, SixteenThousandOccurrencesOfOneVariableStillWork) {
  Evaluation e;
  e.run("x = 1");
  std::string text = "x";
  for (int i = 1; i < 16000; ++i) text += "+x";
  const Outcome out = e.run(text);
  EXPECT_EQ(out.value, 16000);
  EXPECT_TRUE(out.reports.empty());
}

}  // namespace
}  // namespace korvel::testing
