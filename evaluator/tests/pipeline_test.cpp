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

TEST_P(Eval, ReportsCarryTheFailingStagesOwnWorkingText) {
  Evaluation e(path());
  Outcome out = e.run("(1/0)+1");
  EXPECT_EQ(out.value, 1);
  EXPECT_EQ(out.stored, "0+1");
  EXPECT_EQ(out.reports, std::vector<Report>{report("traiterOpBinaire", kZero, "1/0")});

  out = e.run("(1/0)+(2/0)");
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.stored, "0+0");
  EXPECT_EQ(out.reports,
            (std::vector<Report>{report("traiterOpBinaire", kZero, "1/0"), report("traiterOpBinaire", kZero, "2/0")}));
}

// A numeric text beyond the double range is numeric; its reading fails under "Eval", which
// returns 0. Below the smallest double it reads as 0 without a report.
TEST_P(Eval, NumericReadingBeyondTheDoubleRange) {
  Evaluation e(path());
  Outcome out = e.run("1E400");
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.reports, std::vector<Report>{report("Eval", kOverflow, "1E400")});
  out = e.run("2+1E400");
  EXPECT_EQ(out.value, 2);
  EXPECT_EQ(out.reports, std::vector<Report>{report("Eval", kOverflow, "1E400")});
  out = e.run("1E-400");
  EXPECT_EQ(out.value, 0);
  expectTaken(path(), out, false, "1E-400");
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

// A sink that assigns strExpression replaces the stage's working text; the stage's outcome and
// the rest of the evaluation go on with it.
TEST_P(Sink, AssigningStrExpressionReplacesTheWorkingText) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  e.connectEvalError([](std::string& f, std::string&, std::string& s) {
    if (f == "traiterParenthese") s = "5";
  });
  e.setExpression("(1+2");
  EXPECT_EQ(e.Evaluer(), 5);
  EXPECT_EQ(e.expression(), "5");
}

TEST_P(Sink, StagesThatEndWithZeroIgnoreTheAssignedText) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  e.connectEvalError([](std::string&, std::string&, std::string& s) { s = "42"; });
  e.setExpression("sqr(-4)+1");
  EXPECT_EQ(e.Evaluer(), 0);
  EXPECT_EQ(e.expression(), "0");
}

TEST_P(Sink, FailedOperatorReturnsZeroWhateverTheSinkWrites) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  e.connectEvalError([](std::string&, std::string&, std::string& s) { s = "42"; });
  e.setExpression("5/0");
  EXPECT_EQ(e.Evaluer(), 0);
  EXPECT_EQ(e.expression(), "42");  // the top-level working text is the stored text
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
