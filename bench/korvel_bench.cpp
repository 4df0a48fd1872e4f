// Evaluate-from-text, as the calculator panel does it: every iteration sets the text and
// evaluates it from scratch. Korvel runs side by side with two established parsers on the same
// texts; each peer sets or parses its expression and evaluates it every iteration too. Every case
// runs once more on Korvel's stages alone, without the one-pass evaluation, and a chain whose
// first term reports runs on the stages whatever the road, since the one-pass evaluation declines
// it. The store cases evaluate on objects whose stores are filled beforehand, and every Korvel
// case counts the allocations of one evaluation.
#include <benchmark/benchmark.h>

#include <muParser.h>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fparser.hh>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "expression_impl.h"
#include "korvel/expression.h"

namespace {

std::atomic<std::int64_t> g_allocations{0};

}  // namespace

// Every allocation of the program is counted, so a case can report those of one evaluation. The
// replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using korvel::detail::Path;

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

// "sin(sin(...sin(1)...))", and its value.
std::string nestedSin(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "sin(";
  return text + "1" + std::string(static_cast<std::size_t>(depth), ')');
}

double iteratedSin(int depth) {
  double value = 1;
  for (int i = 0; i < depth; ++i) value = std::sin(value);
  return value;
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
      {"chain16k", chain(16000, "1", "+"), 16000},
      {"mchain1k", "2*" + chain(999, "1", "*"), 2},
      {"mchain10k", "2*" + chain(9999, "1", "*"), 2},
      {"nest100", nested(100), 1},
      {"nest500", nested(500), 1},
      {"nest900", nested(900), 1},
      {"nestsin500", nestedSin(500), iteratedSin(500)},
  };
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

double evaluate(korvel::Expression& expression, const std::string& text) {
  expression.setExpression(text);
  return expression.Evaluer();
}

// Times the case's text on an object prepared beforehand, and counts its allocations.
void timeKorvel(benchmark::State& state, korvel::Expression& expression, const Case& c) {
  checkValue(state, evaluate(expression, c.text), c);
  const std::int64_t before = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) benchmark::DoNotOptimize(evaluate(expression, c.text));
  const auto allocations = static_cast<double>(g_allocations.load(std::memory_order_relaxed) - before);
  state.counters["allocs"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

std::unique_ptr<korvel::Expression> makeExpression(Path path) {
  return std::make_unique<korvel::Expression>(std::make_unique<korvel::detail::ExpressionImpl>(path));
}

void korvelCase(benchmark::State& state, const Case& c, Path path) {
  const auto expression = makeExpression(path);
  if (c.text.find('x') != std::string::npos) evaluate(*expression, "x=5");
  timeKorvel(state, *expression, c);
}

// The stores of the store cases, filled once per road and kept for every repetition.
using Filler = void (*)(korvel::Expression&);

korvel::Expression& filled(Path path, const std::string& name, Filler fill) {
  static std::map<std::pair<Path, std::string>, std::unique_ptr<korvel::Expression>> objects;
  auto& object = objects[{path, name}];
  if (!object) {
    object = makeExpression(path);
    fill(*object);
  }
  return *object;
}

void defineVariables(korvel::Expression& expression, int count) {
  for (int i = 0; i < count; ++i) evaluate(expression, "v" + std::to_string(i) + "=" + std::to_string(i % 97));
}

void fillOneVariable(korvel::Expression& expression) { evaluate(expression, "v5=7"); }

void fillVariables(korvel::Expression& expression) {
  defineVariables(expression, 100'000);
  evaluate(expression, "v5=7");
}

void fillOneFunction(korvel::Expression& expression) { evaluate(expression, "f(x)=x*x"); }

void fillFunctions(korvel::Expression& expression) {
  for (int i = 0; i < 1000; ++i) evaluate(expression, "g" + std::to_string(i) + "(x)=x+" + std::to_string(i));
}

// Forty definitions, each calling the one before twice.
void fillDoubling(korvel::Expression& expression) {
  evaluate(expression, "q0z(x)=x");
  for (int i = 1; i <= 40; ++i) {
    const std::string previous = "q" + std::to_string(i - 1) + "z(x)";
    std::string definition = "q" + std::to_string(i) + "z(x)=";
    definition.append(previous).append("+").append(previous);
    evaluate(expression, definition);
  }
}

struct StoreCase {
  std::string store;
  Filler fill;
  Case c;
};

std::vector<StoreCase> storeCases() {
  return {
      {"v5", fillOneVariable, {"short", "2+3*4", 14}},  {"v5", fillOneVariable, {"v5", "v5*2", 14}},
      {"v100k", fillVariables, {"short", "2+3*4", 14}}, {"v100k", fillVariables, {"v5", "v5*2", 14}},
      {"f", fillOneFunction, {"short", "2+3*4", 14}},   {"g1000", fillFunctions, {"short", "2+3*4", 14}},
      {"q40", fillDoubling, {"q13z", "q13z(1)", 8192}},
  };
}

void korvelStoreCase(benchmark::State& state, const StoreCase& s, Path path) {
  timeKorvel(state, filled(path, s.store, s.fill), s.c);
}

// 100,000 variables defined one by one on a fresh object; the counters give the time of the
// first and of the last 1,000 definitions.
void korvelDefinitions(benchmark::State& state, Path path) {
  using Clock = std::chrono::steady_clock;
  double first = 0;
  double last = 0;
  for (auto _ : state) {
    const auto expression = makeExpression(path);
    for (int block = 0; block < 100; ++block) {
      const auto start = Clock::now();
      for (int i = block * 1000; i < (block + 1) * 1000; ++i) {
        evaluate(*expression, "v" + std::to_string(i) + "=" + std::to_string(i % 97));
      }
      const std::chrono::duration<double> took = Clock::now() - start;
      if (block == 0) first += took.count();
      if (block == 99) last += took.count();
    }
  }
  state.counters["first1000_s"] = benchmark::Counter(first, benchmark::Counter::kAvgIterations);
  state.counters["last1000_s"] = benchmark::Counter(last, benchmark::Counter::kAvgIterations);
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
  const std::vector<Case> all = cases();
  const std::pair<const char*, Path> roads[] = {{"BM_Korvel/", Path::OnePass}, {"BM_KorvelStages/", Path::StagesAlone}};
  for (const auto& [prefix, path] : roads) {
    for (const Case& c : all) benchmark::RegisterBenchmark((prefix + c.name).c_str(), korvelCase, c, path);
    for (const StoreCase& s : storeCases()) {
      benchmark::RegisterBenchmark((prefix + s.store + "/" + s.c.name).c_str(), korvelStoreCase, s, path);
    }
    benchmark::RegisterBenchmark((std::string(prefix) + "define100k").c_str(), korvelDefinitions, path)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (const Case& c : declinedChains()) {
    benchmark::RegisterBenchmark(("BM_Korvel/" + c.name).c_str(), korvelCase, c, Path::OnePass);
  }
  for (const Case& c : all) benchmark::RegisterBenchmark(("BM_Muparser/" + c.name).c_str(), muparserCase, c);
  for (const Case& c : all) benchmark::RegisterBenchmark(("BM_Fparser/" + c.name).c_str(), fparserCase, c);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
