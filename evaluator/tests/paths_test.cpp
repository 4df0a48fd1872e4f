// The three roads on the same texts: the one-pass evaluation, the stages alone, and the stages
// with the literal operator and substitution stages (reference_stages.h). The same values to the bit, the
// same stored texts, the same reports in the same order, the same errors; and the corpora of the
// expression fuzzers replayed as the fuzzers run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "evaluation.h"
#include "expression_input.h"
#include "reference_stages.h"

namespace korvel::testing {
namespace {

enum class Sink { None, Record, Assign };

// A sink that, on every report, evaluates an assignment on the same object (the first one brings
// in a name that the stages then find) and puts the stored text back as it found it.
void connectAssigningSink(Expression& e) {
  e.connectEvalError([&e](std::string&, std::string&, std::string&) {
    const std::string keep = e.expression();
    e.setExpression("q = 3");
    e.Evaluer();
    e.setExpression(keep);
  });
}

struct Roads {
  explicit Roads(Sink sink)
      : stages(Path::StagesAlone, sink != Sink::None),
        onePass(Path::OnePass, sink != Sink::None),
        reference(makeReferenceImpl(), sink != Sink::None) {
    if (sink != Sink::Assign) return;
    for (Evaluation* e : {&stages, &onePass, &reference}) connectAssigningSink(e->expression);
  }
  Evaluation stages;
  Evaluation onePass;
  Evaluation reference;
};

void expectSame(const Outcome& a, const Outcome& b, const std::string& what) {
  ASSERT_EQ(a.value.has_value(), b.value.has_value()) << what;
  if (a.value) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*a.value), std::bit_cast<std::uint64_t>(*b.value))
        << what << " gives " << *a.value << " and " << *b.value;
  }
  ASSERT_EQ(a.error, b.error) << what;
  ASSERT_EQ(a.stored, b.stored) << what;
  ASSERT_EQ(a.reports, b.reports) << what;
}

void expectSameRoads(const std::vector<std::string>& texts, const std::string& origin) {
  for (const Sink sink : {Sink::Record, Sink::None, Sink::Assign}) {
    Roads roads(sink);
    for (const auto& text : texts) {
      std::string where = origin;
      where.append(": ").append(text);
      const Outcome stages = roads.stages.run(text);
      expectSame(stages, roads.onePass.run(text), where + ", one-pass road");
      expectSame(stages, roads.reference.run(text), where + ", literal operator stage");
    }
  }
}

// Texts where the classification of a sign depends on what stands around it.
TEST(Roads, SignsAtTheEdgesOfTheLevels) {
  expectSameRoads({"sin(0)-2^2",
                   "sin(0) -2",
                   "sin(0)+-3",
                   "+-3",
                   "-+3",
                   "2*+-3",
                   "2-+3",
                   "8-3*-2",
                   "1-2*-3-4",
                   "1E+2+1",
                   "1E+",
                   "E+2",
                   "1,5E-07*2",
                   "2 - - 3",
                   "1e-2-1e+2",
                   " 5 + 3 ",
                   "2^-2^-2",
                   "5-- ",
                   "-5-",
                   "-1E400-1",
                   "1/0-1/0*0^-1",
                   "0/0",
                   "1E308*10-1E308*10",
                   "2*1E400+-0",
                   "1,5,5+1",
                   "sqr(4)-1E+2*-3+",
                   "+",
                   "-",
                   "--+",
                   "*",
                   "1+2*3^4/5-6",
                   "x=3",
                   "x+x*x-x^x",
                   "f(a)=a-1",
                   "f(2)*-f(3)",
                   "1E+x-1",
                   "2*1E+-3",
                   "sin(0)-5-3",
                   "(1)*-5-3",
                   "1E400+1+1",
                   "1+1+1E400"},
                  "edges");
}

std::string randomText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "1",    "2",    "0", "10", "3,5", "0.25", ",5", "7,", "1E+20", "2e-3", "1E400", "1E-400", "E",    "+",
      "-",    "*",    "/", "^",  "+",   "-",    " ",  "(",  ")",     "(",    ")",     "sin(",   "cos(", "sqr(",
      "log(", "exp(", "x", "y",  "f(",  "g(",   "--", "*-", "/+",    "9",    "5",     "q",      "1/0",  "0/0"};
  std::string text;
  const int count = 1 + static_cast<int>(random() % 14);
  for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
  switch (random() % 8) {
    case 0: return (random() % 2 ? "x = " : "y=") + text;
    case 1: return (random() % 2 ? "f(a) = " : "g(a b)=") + text;
    default: return text;
  }
}

TEST(Roads, GeneratedTexts) {
  std::mt19937 random(20261222);
  for (int sequence = 0; sequence < 400; ++sequence) {
    std::vector<std::string> texts = {"x = 2", "y = -1,5"};
    for (int i = 0; i < 25; ++i) texts.push_back(randomText(random));
    expectSameRoads(texts, "sequence " + std::to_string(sequence));
  }
}

// Stores whose names overlap one another, the built-in names and the letters of number texts,
// filled in both orders, and texts made of those names: the indexed substitution stages against
// the literal ones, and the one-pass road against both.
TEST(Roads, OverlappingStores) {
  static const std::vector<std::string> pieces = {
      "v9",  "v99", "v999", "v",   "9",  "a",    "c", "2c", "c9", "x", "E", "e", "ab", "b", "in",  "sin(", "f(",
      "fg(", "g0(", "h(",   "q()", "9(", "1E+2", "+", "-",  "*",  "/", " ", "(", ")",  "2", "0,5", "--"};
  std::mt19937 random(17);
  std::vector<std::string> lines(std::begin(fuzzing::kOverlappingStores), std::end(fuzzing::kOverlappingStores));
  for (int sequence = 0; sequence < 60; ++sequence) {
    std::vector<std::string> texts = lines;
    if (sequence % 2 == 1) std::reverse(texts.begin(), texts.end());
    for (int i = 0; i < 40; ++i) {
      std::string text;
      const int count = 1 + static_cast<int>(random() % 10);
      for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
      if (random() % 6 == 0) text.insert(0, "w" + std::to_string(random() % 9) + " = ");
      texts.push_back(text);
    }
    expectSameRoads(texts, "overlapping sequence " + std::to_string(sequence));
  }
}

// Texts the way people write them: numbers in every form, names, groups, calls, signs, blanks,
// juxtapositions. Most evaluate without a report; some meet a domain or a division failure.
class WellFormed {
public:
  explicit WellFormed(std::uint32_t seed) : random_(seed) {}

  std::string text() { return expression(0); }

private:
  std::string pick(const std::vector<std::string>& from) { return from[random_() % from.size()]; }
  std::string blank() { return random_() % 4 == 0 ? " " : ""; }

  std::string operand(int depth) {
    static const std::vector<std::string> numbers = {"1",
                                                     "2",
                                                     "0",
                                                     "10",
                                                     "3,5",
                                                     "0.25",
                                                     ",5",
                                                     "7,",
                                                     "1E+2",
                                                     "2e-3",
                                                     "1,5E-07",
                                                     "0.1",
                                                     "100",
                                                     "12345678901234567",
                                                     "0,000012",
                                                     "9.99999999999999E-08",
                                                     "1E22",
                                                     "1E-25",
                                                     "5E+15",
                                                     "07",
                                                     "999999999999999.9",
                                                     "9007199254740993",
                                                     "1E23",
                                                     "1E-23"};
    static const std::vector<std::string> names = {"x", "y", "xy", "e", "in", "X", "q", "E"};
    static const std::vector<std::string> calls = {"sin", "cos", "tan", "atn", "sqr", "log", "exp"};
    const unsigned choice = depth > 3 ? random_() % 3 : random_() % 10;
    switch (choice) {
      case 0:
      case 1: return pick(numbers);
      case 2: return pick(names);
      case 3:
      case 4: return "(" + blank() + expression(depth + 1) + blank() + ")";
      case 5:
      case 6: return pick(calls) + "(" + expression(depth + 1) + ")";
      case 7: return "-" + blank() + operand(depth + 1);
      case 8: return operand(depth + 1) + operand(depth + 1);
      default: return pick(numbers);
    }
  }

  std::string expression(int depth) {
    static const std::vector<std::string> signs = {"+", "-",  "*",  "/",  "^",  "+",  "-",
                                                   "*", "*-", "/-", "^-", "--", "+-", "*+"};
    std::string text = operand(depth);
    const unsigned more = random_() % 4;
    for (unsigned i = 0; i < more; ++i) text += blank() + pick(signs) + blank() + operand(depth);
    return text;
  }

  std::mt19937 random_;
};

TEST(Roads, WellFormedTexts) {
  WellFormed generator(20261222);
  const std::vector<std::vector<std::string>> stores = {
      {},
      {"x = 2", "y = -1,5"},
      {"x = 2", "xy = 3"},
      {"e = 4", "in = 0,5"},
      {"X = 1E+20", "y = -0,000001"},
      {"E = 3", "x = -2"},
  };
  for (int sequence = 0; sequence < 200; ++sequence) {
    std::vector<std::string> texts = stores[static_cast<std::size_t>(sequence) % stores.size()];
    for (int i = 0; i < 40; ++i) texts.push_back(generator.text());
    expectSameRoads(texts, "well-formed sequence " + std::to_string(sequence));
  }
}

// Chains of every rank, signs of numbers and exponents among them; and the same chains with a
// left side that Eval's steps change, so that the operator stage goes on from another text.
TEST(Roads, LongChains) {
  std::mt19937 random(5);
  const char signs[] = "+-*/^";
  for (int round = 0; round < 6; ++round) {
    std::string text = "1";
    for (int i = 0; i < 3000; ++i) {
      text += signs[random() % 5];
      if (random() % 4 == 0) text += random() % 2 ? "-" : "+";
      text += std::to_string(random() % 3);
      if (random() % 7 == 0) text += "E+1";
      if (random() % 500 == 0) text += random() % 2 ? "+(" : "+1/0";
    }
    expectSameRoads({text, "x = 1", "x+" + text + "*x", "(" + text + ")+(2"}, "chain " + std::to_string(round));
  }
}

// Every seed of both expression fuzzers, fed as the fuzzer feeds an input: on its bounds, cut by
// its work budget, with the same checks and the same comparison of digests.
void failed(const char* what, std::string_view detail) {
  ADD_FAILURE() << what << " [" << detail.substr(0, 200) << "]";
}

// The comparison fuzzer's seeds run twice, the second time on filled stores, as the fuzzer runs
// them.
void replay(const std::filesystem::path& folder, const detail::Bounds& bounds, std::int64_t budget, bool comparison) {
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const bool filled : {false, true}) {
      if (filled && !comparison) break;
      fuzzing::Run stages(std::make_unique<detail::ExpressionImpl>(Path::StagesAlone, bounds), failed);
      fuzzing::Run onePass(std::make_unique<detail::ExpressionImpl>(Path::OnePass, bounds), failed);
      fuzzing::Run reference(makeReferenceImpl(bounds), failed);
      std::vector<fuzzing::Run*> others = {&onePass};
      if (comparison) others.push_back(&reference);
      if (filled) {
        for (fuzzing::Run* run : {&stages, &onePass, &reference}) fuzzing::fillStores(*run);
      }
      fuzzing::feed(input, budget, stages, others);
      EXPECT_EQ(onePass.digest(), stages.digest()) << entry.path() << (filled ? ", filled stores" : "");
      if (comparison) {
        EXPECT_EQ(reference.digest(), stages.digest()) << entry.path() << (filled ? ", filled stores" : "");
      }
    }
    ++seeds;
  }
  EXPECT_GT(seeds, 0) << folder;
}

TEST(Roads, ComparisonFuzzerSeeds) {
  replay(std::filesystem::path(KORVEL_FUZZ_CORPUS) / "expression_paths", fuzzing::kPathsBounds,
         fuzzing::kPathsInputWork, true);
}

TEST(Roads, LimitsFuzzerSeeds) {
  replay(std::filesystem::path(KORVEL_FUZZ_CORPUS) / "expression_limits", fuzzing::kLimitsBounds,
         fuzzing::kLimitsInputWork, false);
}

}  // namespace
}  // namespace korvel::testing
