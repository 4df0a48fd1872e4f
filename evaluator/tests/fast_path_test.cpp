// The fast paths against the plain stages (KORVEL_PLAIN_PATH=1): the same values to the bit,
// the same stored texts, the same reports in the same order, the same errors.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "evaluation.h"
#include "expression_impl.h"

namespace korvel::testing {
namespace {

// Both objects live on the heap because the recording sink captures the Evaluation's `this` and
// the assigning sink captures its `expression` by reference. Moving Paths moves only the pointers,
// so those addresses stay valid.
struct Paths {
  std::unique_ptr<Evaluation> plain;
  std::unique_ptr<Evaluation> fast;
};

enum class Sink { None, Record, Assign };

// A sink that, on every report, evaluates an assignment on the same object (the first one brings
// in a name that the stages then find) and puts the stored text back as it found it.
void connectAssigningSink(Expression& e) {
  e.connectEvalError([&e](std::string&, std::string&, std::string&) {
    // The copy is needed because the next call replaces the stored text. The assignment to q is
    // not undone, so later texts in the sequence that use q, as the generated ones may, find it
    // set to 3.
    const std::string keep = e.expression();
    e.setExpression("q = 3");
    e.Evaluer();
    e.setExpression(keep);
  });
}

Paths makePaths(Sink sink) {
  setenv("KORVEL_PLAIN_PATH", "1", 1);
  auto plain = std::make_unique<Evaluation>(sink != Sink::None);
  // Cleared before the second object is built, so that the setting cannot carry over to it. This
  // also drops a value inherited from the environment of the test process.
  unsetenv("KORVEL_PLAIN_PATH");
  auto fast = std::make_unique<Evaluation>(sink != Sink::None);
  if (sink == Sink::Assign) {
    connectAssigningSink(plain->expression);
    connectAssigningSink(fast->expression);
  }
  return {std::move(plain), std::move(fast)};
}

// Within one sink setting the same two objects run all the texts in order, so variables and
// functions set by one text are there for the next; each setting starts again with new objects.
// The first mismatch returns from this function, skipping the remaining texts and settings, but
// the caller's loop goes on.
void expectSamePaths(const std::vector<std::string>& texts, const std::string& origin) {
  for (const Sink sink : {Sink::Record, Sink::None, Sink::Assign}) {
    Paths paths = makePaths(sink);
    for (const auto& text : texts) {
      const Outcome a = paths.plain->run(text);
      const Outcome b = paths.fast->run(text);
      ASSERT_EQ(a.value.has_value(), b.value.has_value()) << origin << ": " << text;
      if (a.value) {
        // Comparing bits tells 0.0 from -0.0, which == takes as equal, and accepts two identical
        // NaNs, which == would reject.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*a.value), std::bit_cast<std::uint64_t>(*b.value))
            << origin << ": " << text << " gives " << *a.value << " and " << *b.value;
      }
      ASSERT_EQ(a.error, b.error) << origin << ": " << text;
      ASSERT_EQ(a.stored, b.stored) << origin << ": " << text;
      ASSERT_EQ(a.reports, b.reports) << origin << ": " << text;
    }
  }
}

// `plain` is checked after the variable is gone, which shows that it keeps what it read at
// construction. A value of "0" counts as off. The last unsetenv keeps the setting away from later
// tests in the process.
TEST(FastPath, SwitchIsReadOnceWhenTheObjectIsCreated) {
  setenv("KORVEL_PLAIN_PATH", "1", 1);
  detail::ExpressionImpl plain;
  unsetenv("KORVEL_PLAIN_PATH");
  detail::ExpressionImpl fast;
  EXPECT_TRUE(plain.plainPath());
  EXPECT_FALSE(fast.plainPath());
  setenv("KORVEL_PLAIN_PATH", "0", 1);
  EXPECT_FALSE(detail::ExpressionImpl().plainPath());
  unsetenv("KORVEL_PLAIN_PATH");
}

// Texts where the classification of a sign depends on what stands around it.
TEST(FastPath, SignsAtTheEdgesOfTheLevels) {
  // In "1E+2+1" the first plus belongs to the exponent and only the second adds, 100 + 1. Order
  // matters at the end: "x=3" and "f(a)=a-1" must come before the texts that use x and f.
  expectSamePaths({"sin(0)-2^2", "sin(0) -2", "sin(0)+-3", "+-3", "-+3", "2*+-3", "2-+3", "8-3*-2", "1-2*-3-4",
                   "1E+2+1", "1E+", "E+2", "1,5E-07*2", "2 - - 3", "1e-2-1e+2", " 5 + 3 ", "2^-2^-2", "5-- ",
                   "-5-", "-1E400-1", "1/0-1/0*0^-1", "0/0", "1E308*10-1E308*10", "2*1E400+-0", "1,5,5+1",
                   "sqr(4)-1E+2*-3+", "+", "-", "--+", "*", "1+2*3^4/5-6", "x=3", "x+x*x-x^x", "f(a)=a-1",
                   "f(2)*-f(3)"},
                  "edges");
}

// Pieces are joined with no regard for grammar, so unbalanced parentheses and stray signs are
// expected. Entries listed twice, such as "+" and "(", are drawn twice as often.
std::string randomText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "1",   "2",   "0",   "10",   "3,5",  "0.25", ",5",  "7,",  "1E+20", "2e-3", "1E400", "1E-400", "E",
      "+",   "-",   "*",   "/",    "^",    "+",    "-",   " ",   "(",     ")",    "(",     ")",      "sin(",
      "cos(", "sqr(", "log(", "exp(", "x",   "y",    "f(",  "g(",  "--",    "*-",   "/+",    "9",      "5",
      "q",   "1/0", "0/0"};
  std::string text;
  const int count = 1 + static_cast<int>(random() % 14);
  for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
  // Two of the eight cases put an assignment or a function definition in front, so about one text
  // in four can change the names that later texts see.
  switch (random() % 8) {
    case 0: return (random() % 2 ? "x = " : "y=") + text;
    case 1: return (random() % 2 ? "f(a) = " : "g(a b)=") + text;
    default: return text;
  }
}

TEST(FastPath, GeneratedTexts) {
  // Draws are reduced with % rather than a library distribution, so this seed gives the same texts
  // with any standard library.
  std::mt19937 random(20261222);
  for (int sequence = 0; sequence < 400; ++sequence) {
    std::vector<std::string> texts = {"x = 2", "y = -1,5"};
    for (int i = 0; i < 25; ++i) texts.push_back(randomText(random));
    expectSamePaths(texts, "sequence " + std::to_string(sequence));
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
    static const std::vector<std::string> numbers = {
        "1",     "2",    "0",      "10",   "3,5",      "0.25", ",5",     "7,",      "1E+2",
        "2e-3",  "1,5E-07", "0.1", "100",  "12345678901234567", "0,000012", "9.99999999999999E-08", "1E22",
        "1E-25", "5E+15", "07"};
    static const std::vector<std::string> names = {"x", "y", "xy", "e", "in", "X", "q", "E"};
    static const std::vector<std::string> calls = {"sin", "cos", "tan", "atn", "sqr", "log", "exp"};
    // Beyond depth 3 only choices 0 to 2 remain, a number or a name, which ends the recursion.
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
      // Nothing separates the two operands, so a replaced name runs into its neighbour: with e =
      // 4, "1e" becomes 14.
      case 8: return operand(depth + 1) + operand(depth + 1);
      default: return pick(numbers);
    }
  }

  std::string expression(int depth) {
    static const std::vector<std::string> signs = {"+", "-", "*", "/", "^", "+", "-", "*", "*-", "/-", "^-", "--", "+-", "*+"};
    std::string text = operand(depth);
    const unsigned more = random_() % 4;
    // Up to three more operands follow at the same depth; only groups, calls, negations and
    // juxtapositions go deeper.
    for (unsigned i = 0; i < more; ++i) text += blank() + pick(signs) + blank() + operand(depth);
    return text;
  }

  std::mt19937 random_;
};

TEST(FastPath, WellFormedTexts) {
  WellFormed generator(20261222);
  // The stores make names collide: x is part of xy, e and E are also exponent marks, and "in" is
  // part of "sin". The empty one leaves the names unassigned at the start.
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
    expectSamePaths(texts, "well-formed sequence " + std::to_string(sequence));
  }
}

TEST(FastPath, LongChains) {
  std::mt19937 random(5);
  const char signs[] = "+-*/^";
  for (int round = 0; round < 20; ++round) {
    std::string text = "1";
    for (int i = 0; i < 3000; ++i) {
      text += signs[random() % 5];
      // About a quarter of the operands get a second sign, and about a seventh an exponent whose
      // plus is no operator, as in 2E+1, which is 20. Operands run from 0 to 2, so divisions by
      // zero can occur.
      if (random() % 4 == 0) text += random() % 2 ? "-" : "+";
      text += std::to_string(random() % 3);
      if (random() % 7 == 0) text += "E+1";
    }
    expectSamePaths({text}, "chain " + std::to_string(round));
  }
}

// Every seed file of the fuzz corpus: a sequence of texts, one per line.
TEST(FastPath, FuzzCorpus) {
  const std::filesystem::path corpus = KORVEL_FUZZ_CORPUS;
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << corpus << " is absent";
  // The order of directory entries is unspecified, which does no harm because each file starts
  // with new objects.
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    // Binary mode keeps bytes such as carriage returns in the texts; getline removes only the
    // newline, and an empty line becomes an empty text.
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);) texts.push_back(line);
    expectSamePaths(texts, entry.path().filename().string());
  }
}

}  // namespace
}  // namespace korvel::testing
