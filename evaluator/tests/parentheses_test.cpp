// Groups, the walk to their closing parenthesis, and double minus signs.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "evaluation.h"

namespace korvel::testing {
namespace {

KORVEL_PATHS_SUITE(traiterParenthese);
KORVEL_PATHS_SUITE(TraiterMoinsUnaire);

struct GroupCase {
  const char* text;
  const char* stored;  // after steps 5 and 6 of the top-level Eval
  double value;
  bool declines = false;  // the one-pass evaluation leaves the text to the stages
};

TEST_P(traiterParenthese, GroupsBecomeValuesFromTheLeft) {
  const GroupCase cases[] = {
      {"(1+2)*(3+4)", "3*7", 21},
      {"((1+2))", "3", 3},  // the inner group is the recursive Eval's business
      {"(1+(2*3))*(4-1)", "7*3", 21},
      {"-(1+2)", "-3", -3},
      {"2*(-3)", "2*-3", -6},  // a "-" after "*" stays; the operator stage reads a sign
      {"2(3)", "23", 23},      // the pieces are joined as they stand
      {"2 (3)", "23", 23},
      {"(2)(3)", "23", 23},
      {"()", "0", 0},
      {"1+2)", "1+2)", 1, true},  // a ")" without "(" is never reached; 2) counts 0
      {"(0*-1)", "0", 0},         // negative zero is written as zero
  };
  for (const auto& c : cases) expectQuietRun(path(), c.text, c.stored, c.value, c.declines);
}

TEST_P(traiterParenthese, UnclosedGroupIsReportedAndLeftInPlace) {
  Evaluation e(path());
  Outcome out = e.run("(1+2");
  EXPECT_EQ(out.value, 2);  // the left side (1 brings a second report and counts 0
  EXPECT_EQ(out.stored, "(1+2");
  EXPECT_EQ(out.reports, (std::vector<Report>{report("traiterParenthese", ErrorKind::InvalidArgument, "(1+2"),
                                              report("traiterParenthese", ErrorKind::InvalidArgument, "(1")}));

  out = e.run("((()");
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.reports, std::vector<Report>{report("traiterParenthese", ErrorKind::InvalidArgument, "((()")});

  // Groups replaced before the unclosed one stay replaced.
  out = e.run("(2)*(3");
  EXPECT_EQ(out.reports.front(), report("traiterParenthese", ErrorKind::InvalidArgument, "2*(3"));
}

// The walk passes whole blocks of bytes where the group cannot close within them: the closing
// parenthesis is found at either end of a block, past blocks that hold many ")", or not at all.
TEST(ClosingParenthesis, FindsTheParenthesisThatEndsTheDepthInLongTexts) {
  struct ClosingCase {
    std::string text;
    std::size_t from;  // just after the "(" that is open
    std::size_t closing;
  };
  const std::size_t none = std::string_view::npos;
  const ClosingCase cases[] = {
      {std::string(17, '(') + "1" + std::string(17, ')'), 1, 34},
      {"(1+2+3+4+5+6+7+8)+(9)", 1, 16},
      {"(1+2+3+4+5+6+7+89)+(9)", 1, 17},
      {"((1)(2)(3)(4)(5)(6)(7)(8)(9))+1", 1, 28},
      {"(((1)(2)(3)(4)(5)(6)(7)(8)(9))+1", 1, none},
      {"sin(sin(sin(sin(sin(1)))))+2", 4, 25},
      {"1234567890123456(((1)))", 17, 22},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::closingParenthesis(c.text, c.from), c.closing) << c.text;
}

TEST_P(TraiterMoinsUnaire, PairsOfMinusSignsResolveFromTheLeft) {
  const GroupCase cases[] = {
      {"5-(-3)", "5+3", 8}, {"-(-3)", "3", 3},    {"--5", "5", 5},      {"2*--5", "2*5", 10},
      {"3---2", "3-2", 1},  {"3----2", "3+2", 5}, {"5 - -3", "5+3", 8}, {"5--- -3", "5+3", 8},
      {"--", "", 0},        {"5--", "5+", 5},     {"5+-3", "5+-3", 2},  // a "-" after "+" is left to the operator stage
  };
  for (const auto& c : cases) expectQuietRun(path(), c.text, c.stored, c.value, c.declines);
}

KORVEL_PATHS_INSTANTIATE(traiterParenthese);
KORVEL_PATHS_INSTANTIATE(TraiterMoinsUnaire);

}  // namespace
}  // namespace korvel::testing
