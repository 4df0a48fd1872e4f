// What sinks of EvalError may do while they handle a report.
#include <gtest/gtest.h>

#include <stdexcept>

#include "evaluation.h"

namespace korvel::testing {
namespace {

KORVEL_PATHS_SUITE(Sinks);

TEST_P(Sinks, AreCalledInConnectionOrderWithCopiesOfNameAndDescription) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  std::vector<std::string> seen;
  e.connectEvalError([&](std::string& f, std::string& d, std::string&) {
    seen.push_back("1:" + f);
    f = "changed";
    d = "changed";
  });
  e.connectEvalError([&](std::string& f, std::string& d, std::string&) { seen.push_back("2:" + f + ":" + d); });
  e.setExpression("1/0");
  EXPECT_EQ(e.Evaluer(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"1:traiterOpBinaire", "2:traiterOpBinaire:Division par zéro"}));
}

TEST_P(Sinks, DisconnectingTakesEffectFromTheNextReport) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  int first = 0;
  int second = 0;
  Connection secondConnection;
  Connection self = e.connectEvalError([&](std::string&, std::string&, std::string&) {
    ++first;
    self.disconnect();
    secondConnection.disconnect();  // still in this report's list, so it is skipped
  });
  secondConnection = e.connectEvalError([&](std::string&, std::string&, std::string&) { ++second; });
  e.setExpression("1/0+2/0");
  e.Evaluer();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(self.connected());
  EXPECT_FALSE(secondConnection.connected());
}

TEST_P(Sinks, ConnectedDuringAReportCountFromTheNextOne) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  int late = 0;
  bool connected = false;
  e.connectEvalError([&](std::string&, std::string&, std::string&) {
    if (!connected) e.connectEvalError([&](std::string&, std::string&, std::string&) { ++late; });
    connected = true;
  });
  e.setExpression("1/0+2/0");
  e.Evaluer();
  EXPECT_EQ(late, 1);
}

TEST_P(Sinks, HandleOutlivesTheExpression) {
  Connection c;
  {
    Evaluation evaluation(path(), false);
    korvel::Expression& e = evaluation.expression;
    c = e.connectEvalError([](std::string&, std::string&, std::string&) {});
    EXPECT_TRUE(c.connected());
  }
  EXPECT_FALSE(c.connected());
  c.disconnect();
}

// A sink's exception ends Evaluer and reaches the caller unchanged; the stored text keeps what
// the stages had written, and the object stays usable.
TEST_P(Sinks, ThrowingSinkEndsEvaluerWithItsOwnException) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  bool armed = true;
  e.connectEvalError([&](std::string&, std::string&, std::string&) {
    if (armed) throw std::runtime_error("from the sink");
  });
  e.setExpression("(2*3)+(1/0)+sin(0)");
  EXPECT_THROW(
      try { e.Evaluer(); } catch (const std::runtime_error& x) {
        EXPECT_STREQ(x.what(), "from the sink");
        throw;
      },
      std::runtime_error);
  EXPECT_EQ(e.expression(), "6+(1/0)+ 0");  // as the stages had left it when the sink threw
  armed = false;
  e.setExpression("(2*3)+(1/0)");
  EXPECT_EQ(e.Evaluer(), 6);
}

TEST_P(Sinks, ThrownKorvelErrorIsNotTakenForAStageFailure) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  e.connectEvalError([](std::string&, std::string&, std::string&) { throw Error(ErrorKind::DuplicateKey); });
  e.setExpression("1+(1/0)");
  try {
    e.Evaluer();
    ADD_FAILURE();
  } catch (const Error& x) {
    EXPECT_EQ(x.kind(), ErrorKind::DuplicateKey);
  }
}

// During a plain evaluation the stored text is the top-level working text.
TEST_P(Sinks, SettingTheExpressionReplacesTheTopLevelWorkingText) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  e.connectEvalError([&](std::string&, std::string&, std::string&) { e.setExpression("7*6"); });
  e.setExpression("(1/0)+1");
  // The group stage goes on with the bounds it had found: 7*6 loses the group's place
  // "(1/0)" and takes the value, then the rest after the group.
  EXPECT_EQ(e.Evaluer(), 0);
  EXPECT_EQ(e.expression(), "0");

  Evaluation second(path(), false);

  korvel::Expression& f = second.expression;
  f.connectEvalError([&](std::string&, std::string&, std::string&) { f.setExpression("7*6"); });
  f.setExpression("5/0");
  EXPECT_EQ(f.Evaluer(), 0);  // the operator stage has its sides already
  EXPECT_EQ(f.expression(), "7*6");
}

// A sink that calls Evaluer runs a nested evaluation of the stored text, which rewrites the
// same string in place; the outer stage goes on with what the nested one left, at the bounds it
// had found.
TEST_P(Sinks, NestedEvaluerRewritesTheStoredTextInPlace) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  std::vector<double> nested;
  bool inside = false;
  e.connectEvalError([&](std::string&, std::string&, std::string&) {
    if (inside) return;
    inside = true;
    nested.push_back(e.Evaluer());
    inside = false;
  });
  e.setExpression("(4*(1/0))+(2+3)");
  const double value = e.Evaluer();
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0], 5);  // the nested one reduces the stored text to 0+5
  EXPECT_EQ(value, 0);      // the outer group stage puts 0 at the place of its group: all of 0+5
  EXPECT_EQ(e.expression(), "0");
}

TEST_P(Sinks, NestedEvaluationsAreBounded) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  int calls = 0;
  int refused = 0;
  e.connectEvalError([&](std::string&, std::string&, std::string&) {
    ++calls;
    try {
      e.Evaluer();
    } catch (const Error& x) {
      EXPECT_EQ(x.kind(), ErrorKind::OutOfMemory);
      ++refused;
    }
  });
  e.setExpression("1/0+1/0");  // two reports per evaluation, each starting another one
  EXPECT_EQ(e.Evaluer(), 0);
  EXPECT_GT(refused, 0);
  EXPECT_LT(calls, 5000);
  e.setExpression("2+2");
  EXPECT_EQ(e.Evaluer(), 4);
}

TEST_P(Sinks, NestedAssignmentIsSeenByTheOuterEvaluation) {
  Evaluation evaluation(path(), false);
  korvel::Expression& e = evaluation.expression;
  bool done = false;
  e.connectEvalError([&](std::string&, std::string&, std::string&) {
    if (done) return;
    done = true;
    const std::string keep = e.expression();
    e.setExpression("y = 4");
    e.Evaluer();
    e.setExpression(keep);
  });
  e.setExpression("(1/0)+(y)");
  EXPECT_EQ(e.Evaluer(), 4);
}

// A sink that puts failing text back on every report would keep a chain's left side, or a group,
// failing for ever; the reports count against the evaluation's budget, so it ends, and soon.
TEST_P(Sinks, SinkThatKeepsReinsertingFailingTextIsBounded) {
  for (const char* reinserted : {"(1/", "((1+2)*(3+4))"}) {
    Evaluation evaluation(path(), false);
    korvel::Expression& e = evaluation.expression;
    long reports = 0;
    e.connectEvalError([&](std::string&, std::string&, std::string& strExpression) {
      ++reports;
      strExpression = reinserted;
    });
    e.setExpression("(");
    EXPECT_EQ(e.Evaluer(), 0) << reinserted;
    EXPECT_GT(reports, 1000) << reinserted;
    EXPECT_LT(reports, 200000) << reinserted;  // each level of the walk may report once more on the way back
    e.setExpression("2+2");
    EXPECT_EQ(e.Evaluer(), 4);
  }
}

KORVEL_PATHS_INSTANTIATE(Sinks);

}  // namespace
}  // namespace korvel::testing
