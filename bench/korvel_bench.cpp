// Evaluate-from-text, as the calculator panel does it: every iteration sets the text and
// evaluates it from scratch. Korvel runs side by side with two established parsers on the same
// texts; each peer sets or parses its expression and evaluates it every iteration too. The
// chains run once more on Korvel's stages alone, without the one-pass evaluation, and a chain
// whose first term reports runs on the stages whatever the road, since the one-pass evaluation
// declines it.
#include <benchmark/benchmark.h>

#include <muParser.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fparser.hh>
#include <memory>
#include <string>
#include <vector>

#include "expression_impl.h"
#include "korvel/expression.h"

namespace {

struct Case {
  std::string name;
  std::string text;
  double value;  // what every evaluator must give, checked before timing
};

// Texts that use x are evaluated after x = 5 on the same object.
constexpr double kX = 5;

std::string chain(int terms, const char* term, const char* sign) {
  std::string text = term;
  for (int i = 1; i < terms; ++i) text.append(sign).append(term);
  return text;
}

std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '(') + "1" + std::string(static_cast<std::size_t>(depth), ')');
}

// "1/0+1+...+1": the division reports, so the whole text is left to the stages.
std::string declinedChain(int terms) { return "1/0+" + chain(terms - 1, "1", "+"); }

std::vector<Case> cases() {
  return {
      {"short", "2+3*4", 14},
      {"parens", "(1+2)*(3+4)", 21},
      {"funcs", "sin(0.5)+cos(0.5)*2", std::sin(0.5) + std::cos(0.5) * 2},
      {"ratio", "100/15", 100.0 / 15},
      {"vars", "x*2+1", kX * 2 + 1},
      {"chain1k", chain(1000, "1", "+"), 1000},
      {"chain10k", chain(10000, "1", "+"), 10000},
      {"mchain1k", "2*" + chain(999, "1", "*"), 2},
      {"mchain10k", "2*" + chain(9999, "1", "*"), 2},
      {"nest500", nested(500), 1},
  };
}

std::vector<Case> chains() {
  std::vector<Case> all;
  for (const Case& c : cases()) {
    if (c.name.find("chain") != std::string::npos) all.push_back(c);
  }
  return all;
}

std::vector<Case> declinedChains() {
  return {
      {"declined1600", declinedChain(1600), 1599},
      {"declined16k", declinedChain(16000), 15999},
  };
}

// Korvel passes intermediate values through 15-digit texts, so its results may differ from
// the peers' in the last digits.
bool close(double got, double want) { return std::abs(got - want) <= 1e-12 * std::max(1.0, std::abs(want)); }

void checkValue(benchmark::State& state, double got, const Case& c) {
  if (close(got, c.value)) return;
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, got).ptr;
  state.SkipWithError(("gives " + std::string(digits, end) + " for " + c.text.substr(0, 40)).c_str());
}

void korvelCase(benchmark::State& state, const Case& c, korvel::detail::Path path) {
  korvel::Expression expression(std::make_unique<korvel::detail::ExpressionImpl>(path));
  if (c.text.find('x') != std::string::npos) {
    expression.setExpression("x=5");
    expression.Evaluer();
  }
  expression.setExpression(c.text);
  checkValue(state, expression.Evaluer(), c);
  for (auto _ : state) {
    expression.setExpression(c.text);
    benchmark::DoNotOptimize(expression.Evaluer());
  }
}

void muparserCase(benchmark::State& state, const Case& c) {
  double x = kX;
  mu::Parser parser;
  parser.DefineVar("x", &x);
  try {
    parser.SetExpr(c.text);
    checkValue(state, parser.Eval(), c);
    for (auto _ : state) {
      parser.SetExpr(c.text);
      benchmark::DoNotOptimize(parser.Eval());
    }
  } catch (const mu::Parser::exception_type& error) {
    state.SkipWithError(error.GetMsg().c_str());
  }
}

void fparserCase(benchmark::State& state, const Case& c) {
  const double x = kX;
  FunctionParser parser;
  if (parser.Parse(c.text, "x") >= 0) {
    state.SkipWithError(parser.ErrorMsg());
    return;
  }
  checkValue(state, parser.Eval(&x), c);
  for (auto _ : state) {
    parser.Parse(c.text, "x");
    benchmark::DoNotOptimize(parser.Eval(&x));
  }
}

}  // namespace

int main(int argc, char** argv) {
  using korvel::detail::Path;
  const std::vector<Case> all = cases();
  for (const Case& c : all) {
    benchmark::RegisterBenchmark(("BM_Korvel/" + c.name).c_str(), korvelCase, c, Path::OnePass);
  }
  for (const Case& c : declinedChains()) {
    benchmark::RegisterBenchmark(("BM_Korvel/" + c.name).c_str(), korvelCase, c, Path::OnePass);
  }
  for (const Case& c : chains()) {
    benchmark::RegisterBenchmark(("BM_KorvelStages/" + c.name).c_str(), korvelCase, c, Path::StagesAlone);
  }
  for (const Case& c : all) benchmark::RegisterBenchmark(("BM_Muparser/" + c.name).c_str(), muparserCase, c);
  for (const Case& c : all) benchmark::RegisterBenchmark(("BM_Fparser/" + c.name).c_str(), fparserCase, c);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
