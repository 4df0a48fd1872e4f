// The Expression object, Eval's step order, and the report convention.
#include <gtest/gtest.h>

#include "evaluation.h"

namespace korvel::testing {
namespace {

constexpr auto kOverflow = ErrorKind::Overflow;
constexpr auto kZero = ErrorKind::DivisionByZero;

KORVEL_PATHS_SUITE(ExpressionObject);
KORVEL_PATHS_SUITE(Eval);
KORVEL_PATHS_SUITE(Evaluer);
KORVEL_PATHS_SUITE(Sink);

TEST_P(ExpressionObject, NewObjectHoldsZeroAndEvaluatesToZero) {
  Evaluation e(path());
  EXPECT_EQ(e.expression.expression(), "0");
  EXPECT_EQ(e.expression.Evaluer(), 0);
  EXPECT_TRUE(e.reports.empty());
}

struct PipelineCase {
  const char* text;
  double value;
  const char* stored;
  bool declines = false;  // the one-pass evaluation leaves the text to the stages
};

// The value, and the stored text as the top-level stages leave it.
TEST_P(Eval, ReducesTheStoredTextInPlace) {
  const PipelineCase cases[] = {
      {"2+3*4", 14, "2+3*4"},      // no stage rewrites anything
      {"(1+2)*(3+4)", 21, "3*7"},  // groups become values
      {"1.5*2", 3, "1,5*2"},       // points become commas
      {"1,5*2", 3, "1,5*2"},       // a comma is read as it stands
      {"  7 ", 7, "7"},            // trimmed
      {"sin(0)", 0, " 0"},         // a built-in's number text keeps its blank
      {"abc", 0, "abc"},           // neither numeric nor an operator: 0
      {"", 0, ""},
      {"(1/3)*3", 0.333333333333333 * 3, "0,333333333333333*3"},  // a group's value passes the text
      {"1/3*3", 1, "1/3*3"},                                      // no value passes the text
      {"100/15", 100.0 / 15, "100/15"},
      {"x=2+3", 5, "x=2+3", true},  // an assignment leaves the text alone
      {"f(x)=x*x", 0, "f(x)=x*x", true},
      {"\t1", 0, "\t1", true},  // only blanks are trimmed; a tab is beyond the one pass
  };
  for (const auto& c : cases) expectQuietRun(path(), c.text, c.stored, c.value, c.declines);
}

TEST_P(Eval, AssignedVariableIsSubstitutedIntoLaterTexts) {
  Evaluation e(path());
  e.run("x=2+3");
  const Outcome out = e.run("x*2");
  EXPECT_EQ(out.value, 10);
  EXPECT_EQ(out.stored, "5*2");
  expectTaken(path(), out, false, "x*2");
}

struct ReportCase {
  const char* text;
  double value;
  const char* stored;           // nullptr: the row does not look at it
  std::vector<Report> reports;  // none: the row is taken like a quiet one
};

// A failing stage reports its own working text. A numeric text beyond the double range is
// numeric; its reading fails under "Eval", which returns 0. Below the smallest double it reads as
// 0 without a report.
TEST_P(Eval, ReportsCarryTheFailingStagesOwnWorkingText) {
  const ReportCase cases[] = {
      {"(1/0)+1", 1, "0+1", {report("traiterOpBinaire", kZero, "1/0")}},
      {"(1/0)+(2/0)", 0, "0+0", {report("traiterOpBinaire", kZero, "1/0"), report("traiterOpBinaire", kZero, "2/0")}},
      {"1E400", 0, nullptr, {report("Eval", kOverflow, "1E400")}},
      {"2+1E400", 2, nullptr, {report("Eval", kOverflow, "1E400")}},
      {"1E-400", 0, nullptr, {}},
  };
  for (const auto& c : cases) {
    Evaluation e(path());
    const Outcome out = e.run(c.text);
    EXPECT_EQ(out.value, c.value) << c.text;
    if (c.stored) {
      EXPECT_EQ(out.stored, c.stored) << c.text;
    }
    if (c.reports.empty()) {
      expectTaken(path(), out, false, c.text);
    } else {
      EXPECT_EQ(out.reports, c.reports) << c.text;
    }
  }
}

TEST_P(Evaluer, SecondDefinitionOfANameFailsAndKeepsTheFirst) {
  Evaluation e(path());
  e.run("f(x)=x*x");
  const Outcome out = e.run("F(y)=y");
  EXPECT_FALSE(out.value);
  EXPECT_EQ(out.error, ErrorKind::DuplicateKey);
  EXPECT_TRUE(out.reports.empty());
  EXPECT_EQ(e.value("f(3)"), 9);
}

struct SinkCase {
  const char* stage;  // the stage whose reports the sink answers; nullptr: every stage's
  const char* assigned;
  const char* text;
  double value;
  const char* stored;
};

// A sink that assigns strExpression replaces the stage's working text; the stage's outcome and
// the rest of the evaluation go on with it. Stages that end with zero ignore the assigned text; a
// failed operator returns zero whatever the sink writes, and the top-level working text is the
// stored text.
TEST_P(Sink, AssigningStrExpressionReplacesTheWorkingText) {
  const SinkCase cases[] = {
      {"traiterParenthese", "5", "(1+2", 5, "5"},
      {nullptr, "42", "sqr(-4)+1", 0, "0"},
      {nullptr, "42", "5/0", 0, "42"},
  };
  for (const auto& c : cases) {
    Evaluation evaluation(path(), false);
    korvel::Expression& e = evaluation.expression;
    e.connectEvalError([&c](std::string& f, std::string&, std::string& s) {
      if (!c.stage || f == c.stage) s = c.assigned;
    });
    e.setExpression(c.text);
    EXPECT_EQ(e.Evaluer(), c.value) << c.text;
    EXPECT_EQ(e.expression(), c.stored) << c.text;
  }
}

TEST(Error, KindsCarryTheirFixedDescriptions) {
  const std::pair<ErrorKind, const char*> table[] = {
      {ErrorKind::InvalidArgument, "Argument ou appel de procédure incorrect"},
      {ErrorKind::Overflow, "Dépassement de capacité"},
      {ErrorKind::DivisionByZero, "Division par zéro"},
      {ErrorKind::DuplicateKey, "Cette clé est déjà associée à un élément de cette collection"},
      {ErrorKind::OutOfMemory, "Mémoire insuffisante"},
  };
  for (const auto& [kind, text] : table) {
    EXPECT_EQ(description(kind), text);
    EXPECT_STREQ(Error(kind).what(), text);
    EXPECT_EQ(kindFromDescription(text), kind);
  }
  EXPECT_FALSE(kindFromDescription("Division par zero"));
}

KORVEL_PATHS_INSTANTIATE(ExpressionObject);
KORVEL_PATHS_INSTANTIATE(Eval);
KORVEL_PATHS_INSTANTIATE(Evaluer);
KORVEL_PATHS_INSTANTIATE(Sink);

}  // namespace
}  // namespace korvel::testing
