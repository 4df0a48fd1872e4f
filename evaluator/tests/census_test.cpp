// What a step finds in a text that an earlier step wrote into it, or that a sink rewrote: the
// steps answer from the census of the working text, which must follow every rewrite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluation.h"

namespace korvel::testing {
namespace {

KORVEL_PATHS_SUITE(Census);

struct WrittenCase {
  std::vector<std::string> definitions;  // evaluated first, on the same object
  const char* text;
  double value;
  const char* stored;
};

TEST_P(Census, StepsFindWhatEarlierStepsWrote) {
  const WrittenCase cases[] = {
      {{}, "sin(0.5)+1", 1.479425538604203, " 0,479425538604203+1"},  // a point from a built-in
      {{}, "1-sin(-1)", 1.8414709848078969, "1+0,841470984807897"},   // a pair of minus signs
      {{}, "cos(0)-sin(-0.5)", 1.479425538604203, "1+0,479425538604203"},
      {{}, "2-(0-3)", 5, "2+3"},                                          // a pair from a group
      {{"x=-2"}, "1-x", 3, "1+2"},                                        // and from a variable
      {{"E=3"}, "exp(50)", 26.184705528587074, " 5,184705528587073+21"},  // a name from a built-in
      {{"e=5"}, "exp(1)+e", 7.71828182845905, " 2,71828182845905+5"},     // a name's initial gone
      {{"s=2"}, "sqr(4)*s", 4, " 2*2"},
  };
  for (const auto& c : cases) {
    Evaluation e(path());
    for (const auto& definition : c.definitions) e.run(definition);
    const Outcome out = e.run(c.text);
    EXPECT_EQ(out.value, c.value) << c.text;
    EXPECT_EQ(out.stored, c.stored) << c.text;
    EXPECT_TRUE(out.reports.empty()) << c.text;
  }
}

// The last steps write bytes in place of others, a "+" that joins two operands and commas in
// place of points, and a stored name may begin with either: the sides that the operator stage
// reads then hold it.
TEST_P(Census, NamesBegunByWhatTheLastStepsWrite) {
  struct NameCase {
    const char* definition;
    const char* text;
    double value;
    const char* stored;
    std::vector<Report> reports;
  };
  const NameCase cases[] = {
      {",(a)=a",
       "(1/3)*3",
       0.99999999999999889,
       "0,333333333333333*3",
       {{"TraiterFonction", "Argument ou appel de procédure incorrect", "0,333333333333333"}}},
      {"+2=5", "1--2--3", 18, "1+2+3", {}},
      {"+2(a)=a", "1--2--3", 6, "1+2+3", {{"TraiterFonction", "Argument ou appel de procédure incorrect", "1+2"}}},
  };
  for (const auto& c : cases) {
    Evaluation e(path());
    e.run(c.definition);
    const Outcome out = e.run(c.text);
    EXPECT_EQ(out.value, c.value) << c.text;
    EXPECT_EQ(out.stored, c.stored) << c.text;
    EXPECT_EQ(out.reports, c.reports) << c.text;
  }
}

// A report may reach a sink that rewrites the text or stores a name: what the steps then find is
// read from the text as the sink left it.
TEST_P(Census, StepsReadTheTextAndStoresAsASinkLeftThem) {
  struct SinkCase {
    const char* text;
    void (*sink)(Expression& e, std::string& strExpression);
    double value;
    const char* stored;
  };
  const SinkCase cases[] = {
      // The right side reports; the left side then holds a stored name.
      {"y+1/0",
       [](Expression& e, std::string&) {
         const std::string keep = e.expression();
         e.setExpression("y=4");
         e.Evaluer();
         e.setExpression(keep);
       },
       4, "y+1/0"},
      // A built-in's argument reports, and the text it stood in is another one.
      {"sin(1/0)+cos(0)", [](Expression& e, std::string&) { e.setExpression("5+sin(0)*2"); }, 0, " 0*2"},
      {"1-(2/0)-3", [](Expression&, std::string& strExpression) { strExpression = "4-(1)"; }, -2, "1-0-3"},
      // Inside nested calls: the sink stores E, which the number text 1E-20 of the innermost call
      // then holds; and the text a sink rewrites is that of its own level only.
      {"sin(sin(sin(1/0+0,00000000000000000001)))",
       [](Expression& e, std::string&) {
         const std::string keep = e.expression();
         e.setExpression("E=3");
         e.Evaluer();
         e.setExpression(keep);
       },
       -0.61073350824527295, "-0,610733508245273"},
      {"sin(sin(1-(2/0)-3))", [](Expression&, std::string& strExpression) { strExpression = "4-(1)"; },
       -0.78907234357288902, "-0,789072343572889"},
  };
  for (const auto& c : cases) {
    Evaluation evaluation(path(), false);
    Expression& e = evaluation.expression;
    bool once = false;
    e.connectEvalError([&](std::string&, std::string&, std::string& strExpression) {
      if (once) return;
      once = true;
      c.sink(e, strExpression);
    });
    e.setExpression(c.text);
    EXPECT_EQ(e.Evaluer(), c.value) << c.text;
    EXPECT_EQ(e.expression(), c.stored) << c.text;
  }
}

KORVEL_PATHS_INSTANTIATE(Census);

}  // namespace
}  // namespace korvel::testing
