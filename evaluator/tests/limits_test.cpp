// Nesting depth, long chains and large texts: every input ends, and ends in time.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <random>

#include "evaluation.h"
#include "expression_impl.h"

namespace korvel::testing {
namespace {

constexpr int kMaxNesting = detail::kDefaultBounds.maxNesting;

KORVEL_PATHS_SUITE(Nesting);
KORVEL_PATHS_SUITE(Chains);
KORVEL_PATHS_SUITE(Limits);

// The time allowed for one text of up to 64 KiB; the sanitizers slow everything down.
#ifdef KT_SANITIZED_BUILD
constexpr auto kAllowed = std::chrono::seconds(60);
#else
constexpr auto kAllowed = std::chrono::seconds(10);
#endif

std::string nested(int levels, const std::string& core = "1") {
  return std::string(static_cast<std::size_t>(levels), '(') + core + std::string(static_cast<std::size_t>(levels), ')');
}

std::string chain(int terms, const std::string& term, const std::string& sign) {
  std::string out = term;
  for (int i = 1; i < terms; ++i) out += sign + term;
  return out;
}

// The top-level Eval is the first level; the sides of 2*3 are one deeper than its group.
TEST_P(Nesting, GroupsUpToTheLimitEvaluate) {
  Evaluation e(path());
  const Outcome out = e.run(nested(kMaxNesting - 2, "2*3"));
  EXPECT_EQ(out.value, 6);
  EXPECT_TRUE(out.reports.empty());
}

// The Eval that would go deeper reports exhausted memory with its own working text, returns 0.
TEST_P(Nesting, TheEvalBeyondTheLimitReportsAndReturnsZero) {
  Evaluation e(path());
  const Outcome out = e.run(nested(kMaxNesting, "2*3") + "+1");
  EXPECT_EQ(out.value, 1);
  EXPECT_EQ(out.reports, std::vector<Report>{report("Eval", ErrorKind::OutOfMemory, "2*3")});
}

TEST_P(Nesting, CallsCountLikeGroups) {
  Evaluation e(path());
  std::string text = "1";
  for (int i = 0; i < kMaxNesting + 5; ++i) text.insert(0, "sin(").push_back(')');
  const Outcome out = e.run(text);
  ASSERT_FALSE(out.reports.empty());
  EXPECT_EQ(out.reports[0].FonctionName, "Eval");
  EXPECT_EQ(out.reports[0].errDesc, description(ErrorKind::OutOfMemory));

  e.run("f(x) = x+1");
  text = "0";
  for (int i = 0; i < kMaxNesting + 5; ++i) text.insert(0, "f(").push_back(')');
  EXPECT_TRUE(e.run(text).value);
}

TEST_P(Nesting, HundredThousandNestedParenthesesEndQuickly) {
  Evaluation e(path());
  const auto start = std::chrono::steady_clock::now();
  const Outcome out = e.run(nested(100000));
  EXPECT_EQ(out.value, 0);
  ASSERT_EQ(out.reports.size(), 1u);
  EXPECT_EQ(out.reports[0].errDesc, description(ErrorKind::OutOfMemory));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kAllowed);
  EXPECT_EQ(e.run(std::string(100000, '(') + "1").value, 0);
  EXPECT_EQ(e.run("1" + std::string(100000, ')')).value, 0);
}

// On a thread with a small stack, nesting stops, with the same report, before the stack runs out.
TEST_P(Nesting, SmallThreadStackStopsNestingEarly) {
  struct Result {
    Path path;
    std::optional<double> value;
    std::vector<Report> reports;
  } result{path(), {}, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, std::size_t{256} << 10);
  pthread_t thread;
  const auto body = [](void* out) -> void* {
    Evaluation e(static_cast<Result*>(out)->path);
    Outcome outcome = e.run(nested(100000));
    static_cast<Result*>(out)->value = outcome.value;
    static_cast<Result*>(out)->reports = std::move(outcome.reports);
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &result), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(result.value, 0);
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_EQ(result.reports[0].FonctionName, "Eval");
  EXPECT_EQ(result.reports[0].errDesc, description(ErrorKind::OutOfMemory));
}

// Splits along a chain do not nest: long chains of any mix of signs give their values with
// the reports the recursion would give, in the same order.
TEST_P(Chains, SixteenThousandTermsAtOneLevel) {
  Evaluation e(path());
  EXPECT_EQ(e.value(chain(16000, "1", "+")), 16000);
  EXPECT_EQ(e.value(chain(16000, "1", "-")), -15998);
  EXPECT_EQ(e.value(chain(16000, "2", "*")), 0);  // 2^16000 overflows on the way
  EXPECT_EQ(e.value(chain(16000, "1", "*")), 1);
  EXPECT_EQ(e.value(chain(16000, "1", "/")), 1);
  EXPECT_EQ(e.value(chain(16000, "1", "^")), 1);
  EXPECT_EQ(e.value(chain(6000, "2*-1", "-")), 11996);  // -2 - -2 - ... - -2
  Outcome out = e.run(chain(8000, "1/0", "+"));
  EXPECT_EQ(out.value, 0);
  ASSERT_EQ(out.reports.size(), 8000u);
  EXPECT_EQ(out.reports.front(), report("traiterOpBinaire", ErrorKind::DivisionByZero, "1/0"));
  out = e.run(chain(16000, "1", "+") + "+(");
  EXPECT_EQ(out.value, 16000);
}

// A right side with a leading "+" splits again at it, so a run of signs does nest.
TEST_P(Chains, RunOfLeadingPlusSignsNests) {
  Evaluation e(path());
  const Outcome out = e.run("2*" + std::string(5000, '+') + "3");
  EXPECT_EQ(out.value, 0);
  ASSERT_FALSE(out.reports.empty());
  EXPECT_EQ(out.reports[0].errDesc, description(ErrorKind::OutOfMemory));
}

// Texts of 64 KiB built from the evaluator's own characters end within the time allowed.
TEST_P(Limits, LargeTextsEndInTime) {
  const std::string pieces[] = {"1", "+",  "-", "*", "/", "^",  "(",    ")", " ", "sin(",
                                "x", "f(", "E", ",", ".", "--", "1E+5", "a", "=", "cos"};
  std::mt19937 random(7);
  Evaluation e(path());
  e.run("x = 2");
  e.run("f(a) = a*x+a");
  std::vector<std::string> texts = {
      std::string(65536, '-'),
      chain(16384, "x", "+"),
      chain(13107, "f(1)", "+"),
      chain(16384, "sin", "("),
      std::string(32768, '(') + std::string(32768, ')'),
      chain(16384, "2", "*-"),
      chain(13000, "(1)", "*"),
  };
  for (int t = 0; t < 6; ++t) {
    std::string text;
    while (text.size() < 65536) text += pieces[random() % std::size(pieces)];
    texts.push_back(text);
  }
  for (const auto& text : texts) {
    const auto start = std::chrono::steady_clock::now();
    e.run(text);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, kAllowed) << text.substr(0, 40);
  }
}

// Forty short definitions, each calling the one before twice: the thirteenth doubles 1 thirteen
// times, through 16,383 expansions of a text that grows to some 100 KB. The expansions of the
// top-level text outrun its budget, and the groups then expand the rest.
Outcome doublingFunctions(Evaluation& e) {
  e.run("q0z(x)=x");
  for (int i = 1; i <= 40; ++i) {
    const std::string previous = "q" + std::to_string(i - 1) + "z(x)";
    std::string definition = "q" + std::to_string(i) + "z(x)=";
    definition.append(previous).append("+").append(previous);
    e.run(definition);
  }
  return e.run("q13z(1)");
}

TEST_P(Limits, DoublingFunctionsEndInTime) {
  Evaluation e(path());
  const auto start = std::chrono::steady_clock::now();
  const Outcome out = doublingFunctions(e);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kAllowed);
  EXPECT_EQ(out.value, 8192);
  EXPECT_EQ(out.stored, "8192");
  ASSERT_EQ(out.reports.size(), 1u);
  EXPECT_EQ(out.reports[0].FonctionName, "TraiterFonction");
  EXPECT_EQ(out.reports[0].errDesc, description(ErrorKind::Overflow));
}

KORVEL_PATHS_INSTANTIATE(Nesting);
KORVEL_PATHS_INSTANTIATE(Chains);
KORVEL_PATHS_INSTANTIATE(Limits);

}  // namespace
}  // namespace korvel::testing
