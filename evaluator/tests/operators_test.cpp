// Built-in functions, operator ranks, the sign tests and the 16-bit position search.
#include <gtest/gtest.h>

#include <cmath>

#include "evaluation.h"

namespace korvel::testing {
namespace {

constexpr auto kInvalid = ErrorKind::InvalidArgument;
constexpr auto kOverflow = ErrorKind::Overflow;
constexpr auto kZero = ErrorKind::DivisionByZero;

KORVEL_PATHS_SUITE(traiterOpBinaire);
KORVEL_PATHS_SUITE(DernierePosition);
KORVEL_PATHS_SUITE(traiterOpUnaire);

struct ValueCase {
  const char* text;
  double value;
  bool declines = false;  // the one-pass evaluation leaves the text to the stages
};

// Each text on a fresh object gives its value without a report.
void expectValuesWithoutReports(Path path, const std::vector<ValueCase>& cases) {
  for (const auto& c : cases) {
    Evaluation e(path);
    const Outcome out = e.run(c.text);
    EXPECT_EQ(out.value, c.value) << c.text;
    expectTaken(path, out, c.declines, c.text);
  }
}

// "+" binds weakest, "^" tightest; chains of one sign group from the left.
TEST_P(traiterOpBinaire, RanksAndChains) {
  expectValuesWithoutReports(path(), {
                                         {"8-3-2", 3},
                                         {"8/4/2", 1},
                                         {"2^3^2", 64},
                                         {"2+3*4", 14},
                                         {"6/2*3", 9},
                                         {"7-2+1", 6},
                                         {"2*-3", -6},
                                         {"6/-2", -3},
                                         {"2^-1", 0.5},
                                         {"-2^2", 4},  // a leading sign belongs to the number under the power
                                         {"2^", 1},    // an empty side counts 0
                                         {"1 - 2", -1},
                                         {" -3*2", -6},
                                     });
}

// At ranks 1 and 2 the split takes the last sign that is not the sign of a number; a "+" at the
// start splits with an empty left side.
TEST_P(traiterOpBinaire, SignsOfNumbersAreNotSplit) {
  expectValuesWithoutReports(path(), {
                                         {"8-3*-2", 14},
                                         {"2*+3", 6, true},  // a "+" after an operator is left to the stages
                                         {"1-2*-3-4", 3},
                                         {"2-+3", -1, true},
                                         {"2*+-3", -6, true},
                                         {"+-3", -3},
                                         {"-+3", 0},  // a "-" before a "+" is not resolved
                                         {"2*-3-1", -7},
                                         {"2^-2*-4", -1},
                                     });
}

// The sign of an exponent is part of its number.
TEST_P(traiterOpBinaire, ExponentSignsAreNotSplit) {
  expectValuesWithoutReports(path(), {
                                         {"(10^20)*2", 2e20},
                                         {"1,5E-07*2", 3e-07},
                                         {"1E+2+1", 101},
                                         {"1e-2-1", -0.99},
                                         {"2-1E+2", -98},
                                         {"E+2", 2},  // no digit before the E: an addition, E counts 0
                                         {"1E+", 0},  // no digit after the sign: an addition of 1E and nothing
                                     });
}

// Fixed values for the sign rules, a mantissa that ends in a comma or a point before its
// exponent included, inside groups and out: a sign right after the E of a number is its
// exponent's; a "-" at the start, or either sign after another operator sign, blanks aside, is
// the sign of what follows; any other is an operation.
TEST_P(traiterOpBinaire, SignRulesTable) {
  struct Row {
    const char* text;
    double value;
    const char* stored;
  };
  const Row rows[] = {
      {"5,E+2", 500, "5,E+2"},
      {"5,E+2+1", 501, "5,E+2+1"},
      {"5,E+2-1", 499, "5,E+2-1"},
      {"1,E-3*2", 1e-3 * 2, "1,E-3*2"},
      {"1.E+2", 100, "1,E+2"},
      {".5E-1*2", 0.05 * 2, ",5E-1*2"},
      {"5,e+2-1", 499, "5,e+2-1"},
      {"1E-2-1", 0.01 - 1, "1E-2-1"},
      {"2-1E-2", 2 - 0.01, "2-1E-2"},
      {"2*1E+2^2", 20000, "2*1E+2^2"},
      {"1E+-2", -2, "1E+-2"},     // no digit after the sign: 1E, which counts 0, plus -2
      {"1e+2e+2", 0, "1e+2e+2"},  // both signs are exponents': nothing splits
      {"(1E+2)+1", 101, "100+1"},
      {"2*(1E-2)", 2 * 0.01, "2*0,01"},
      {"(5,E+2)*2", 1000, "500*2"},
      {"(1,E-3)-1", 0.001 - 1, "0,001-1"},
      {"-(1E+2)", -100, "-100"},
      {"(2+1E+2)*2", 204, "102*2"},
      {"-2^2", 4, "-2^2"},
      {"8-3*-2", 14, "8-3*-2"},
      {"2^-2*-4", -1, "2^-2*-4"},
      {"6 / -2", -3, "6 / -2"},
      {"+-3", -3, "+-3"},
      {"-+3", 0, "-+3"},
      {"2*+3", 6, "2*+3"},
      {"4-+1", 3, "4-+1"},
      {"2 * - 3", 0, "2 * - 3"},  // a sign apart from its digits: "- 3" is not numeric, and counts 0
      {"1 - -2", 3, "1+2"},       // a pair of minus signs, resolved first
      {"(-2)^2", 4, "-2^2"},
      {"2-(-3)", 5, "2+3"},
  };
  for (const Row& row : rows) {
    Evaluation e(path());
    const Outcome out = e.run(row.text);
    EXPECT_EQ(out.value, row.value) << row.text;
    EXPECT_EQ(out.stored, row.stored) << row.text;
    EXPECT_TRUE(out.reports.empty()) << row.text;
  }
}

TEST_P(traiterOpBinaire, FailuresReportTheSplitTextAndCountZero) {
  struct Case {
    const char* text;
    double value;
    std::vector<Report> reports;
  };
  const Case cases[] = {
      {"5/0", 0, {report("traiterOpBinaire", kZero, "5/0")}},
      {"0/0", 0, {report("traiterOpBinaire", kOverflow, "0/0")}},
      {"0^-1", 0, {report("traiterOpBinaire", kZero, "0^-1")}},
      {"1+2/0", 1, {report("traiterOpBinaire", kZero, "2/0")}},
      {"1/0+2/0", 0, {report("traiterOpBinaire", kZero, "2/0"), report("traiterOpBinaire", kZero, "1/0")}},
      {"-8^0.5", 0, {report("traiterOpBinaire", kInvalid, "-8^0,5")}},
      {"1E300*1E300", 0, {report("traiterOpBinaire", kOverflow, "1E300*1E300")}},
      {"1E308*10-1", -1, {report("traiterOpBinaire", kOverflow, "1E308*10")}},
      {"10^400", 0, {report("traiterOpBinaire", kOverflow, "10^400")}},
  };
  for (const auto& c : cases) {
    Evaluation e(path());
    const Outcome out = e.run(c.text);
    EXPECT_EQ(out.value, c.value) << c.text;
    EXPECT_EQ(out.reports, c.reports) << c.text;
  }
}

// DernierePosition walks from occurrence to occurrence in 16 bits: a sign at 32,768 or later
// cannot be split, nor a first sign at 32,767 (the walk restarts one past it).
TEST_P(DernierePosition, SignBeyondThe16BitRangeOverflows) {
  const auto plusAt = [](std::size_t position) { return std::string(position - 1, '0') + "+1"; };
  Evaluation e(path());
  Outcome out = e.run(plusAt(32766));
  EXPECT_EQ(out.value, 1);
  EXPECT_TRUE(out.reports.empty());

  for (const std::size_t position : {32767, 32768, 40000}) {
    out = e.run(plusAt(position));
    EXPECT_EQ(out.value, 0) << position;
    ASSERT_EQ(out.reports.size(), 1u) << position;
    EXPECT_EQ(out.reports[0].FonctionName, "traiterOpBinaire");
    EXPECT_EQ(out.reports[0].errDesc, description(kOverflow));
  }

  out = e.run("1+" + plusAt(32765));  // a second "+" at 32,767: each step is short
  EXPECT_EQ(out.value, 2);
  EXPECT_TRUE(out.reports.empty());
}

TEST_P(traiterOpUnaire, BuiltinsInRankOrder) {
  expectValuesWithoutReports(path(), {
                                         {"cos(sin(0))", 1},
                                         {"sin()", 0},
                                         {"sqr(16)", 4},
                                         {"log(1)", 0},
                                         {"exp(0)", 1},
                                         {"atn(0)", 0},
                                         {"tan(0)", 0},
                                         {"SIN(1)", 0},         // names are case-sensitive; the group stage leaves SIN1
                                         {"asin(1)", 0, true},  // sin inside a word: a followed by a number text
                                     });
}

TEST_P(traiterOpUnaire, ValuesPassThroughTheNumberText) {
  Evaluation e(path());
  Outcome out = e.run("sin+cos(1)");
  EXPECT_EQ(out.value, 0.841470984807897);  // 15 digits, not the full double
  EXPECT_EQ(out.stored, " 0,841470984807897");
  out = e.run("cos(sin(0))");
  EXPECT_EQ(out.stored, " 1");
  out = e.run("asin(1)");
  EXPECT_EQ(out.stored, "a 0,841470984807897");
}

TEST_P(traiterOpUnaire, FailuresSetTheWorkingTextToZero) {
  struct Case {
    const char* text;
    double value;
    const char* stored;
    std::vector<Report> reports;
  };
  const Case cases[] = {
      {"cost*2", 0, "0", {report("traiterOpUnaire", kInvalid, "cost*2")}},
      {"sqr(-4)", 0, "0", {report("traiterOpUnaire", kInvalid, "sqr(-4)")}},
      {"log(0)", 0, "0", {report("traiterOpUnaire", kInvalid, "log(0)")}},
      {"exp(710)", 0, "0", {report("traiterOpUnaire", kOverflow, "exp(710)")}},
      {"sin(0)+log(0)", 0, "0", {report("traiterOpUnaire", kInvalid, " 0+log(0)")}},
      {"sin(1", 0, "0", {report("traiterOpUnaire", kInvalid, "sin(1")}},
      {"cos(1/0)", 1, " 1", {report("traiterOpBinaire", kZero, "1/0")}},  // the argument counts 0
  };
  for (const auto& c : cases) {
    Evaluation e(path());
    const Outcome out = e.run(c.text);
    EXPECT_EQ(out.value, c.value) << c.text;
    EXPECT_EQ(out.stored, c.stored) << c.text;
    EXPECT_EQ(out.reports, c.reports) << c.text;
  }
}

// A call whose argument is a call is evaluated level by level as any call is: the rank of the
// built-ins, blanks, groups and other terms inside an argument, failures at any level, number
// texts that hold a stored name, and values whose number texts do not read back.
TEST_P(traiterOpUnaire, NestedCalls) {
  struct Case {
    std::vector<const char*> before;
    std::string text;
    double value;
    const char* stored;
    std::vector<Report> reports;
  };
  const std::string deep = [] {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "sin(";
    text += "2";
    text.append(500, ')');
    return text;
  }();
  const Case cases[] = {
      {{}, "sin(sin(sin(1)))", 0.67843047736074003, " 0,67843047736074", {}},
      {{}, " sin( sin (sin(1) ) ) ", 0.67843047736074003, " 0,67843047736074", {}},
      {{}, "cos(sin(cos(1)))", 0.87059041939336901, " 0,870590419393369", {}},  // cos goes first
      {{}, "sin(cos(sin(1)))", 0.61813407095292705, " 0,618134070952927", {}},
      // sin goes first inside sqr's argument, and sqr then fails on its number text.
      {{}, "sin(sqr(sin(0-1)))", 0, " 0", {report("traiterOpUnaire", kInvalid, "sqr(-0.841470984807897)")}},
      {{}, "sin(sin(1)+1)", 0.96359072454183303, " 0,963590724541833", {}},
      {{}, "sin(sin((1)))*2", 1.491248283331116, " 0,745624141665558*2", {}},
      {{}, "sqr(sqr(sqr(-1)))", 0, " 0", {report("traiterOpUnaire", kInvalid, "sqr(-1)")}},
      {{}, "sqr(sqr(sqr(0-1)))+1", 1, " 0+1", {report("traiterOpUnaire", kInvalid, "sqr(0-1)")}},
      {{}, "exp(exp(exp(7)))", 1, " 1", {report("traiterOpUnaire", kOverflow, "exp(exp(7))")}},
      {{}, "sin(exp(exp(6,56456)))", 0.88273805553600904, " 0,882738055536009", {}},  // 1.35E+308 read back
      {{}, "sin(sin(1/0))", 0, " 0", {report("traiterOpBinaire", kZero, "1/0")}},
      {{}, "sin(sin(sin(1))", 0, "0", {report("traiterOpUnaire", kInvalid, "sin(sin(sin(1))")}},
      // The number text 1E-20 meets the variable E.
      {{"E=3"}, "sin(sin(0,00000000000000000001))", -0.65698659871878895, "-0,656986598718789", {}},
      {{"E=3"}, "atn(atn(exp(0-50)))", -0.98919767018212401, "-0,989197670182124", {}},
      {{"s=1"}, "cos(cos(s))", 0.85755321584639299, " 0,857553215846393", {}},
      {{}, deep, 0.077024802448924901, " 0,0770248024489249", {}},
  };
  for (const auto& c : cases) {
    Evaluation e(path());
    for (const char* earlier : c.before) ASSERT_TRUE(e.run(earlier).value) << earlier;
    const Outcome out = e.run(c.text);
    EXPECT_EQ(out.value, c.value) << c.text;
    EXPECT_EQ(out.stored, c.stored) << c.text;
    EXPECT_EQ(out.reports, c.reports) << c.text;
  }
}

KORVEL_PATHS_INSTANTIATE(traiterOpBinaire);
KORVEL_PATHS_INSTANTIATE(DernierePosition);
KORVEL_PATHS_INSTANTIATE(traiterOpUnaire);

}  // namespace
}  // namespace korvel::testing
