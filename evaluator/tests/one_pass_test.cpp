// The one-pass evaluation at its edges, on both roads: the numbers where the exact product gives
// way to the standard conversion, and each of its own limits on both sides. On either side of a
// limit the value and the stored text are the same; only the road changes.
#include <gtest/gtest.h>

#include <pthread.h>

#include <bit>
#include <charconv>
#include <cmath>

#include "evaluation.h"
#include "korvel/number_text.h"
#include "number_forms.h"
#include "text.h"

namespace korvel::testing {
namespace {

constexpr detail::Bounds kBounds = detail::kDefaultBounds;

KORVEL_PATHS_SUITE(OnePassReading);
KORVEL_PATHS_SUITE(OnePassLimits);

// The double nearest to a numeric text, by the standard conversion.
double nearest(std::string text) {
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc()) << text;
  return value;
}

// Each number alone and as an operand: 14 to 17 significant digits, 2^53 and its neighbours, the
// powers of ten where the exact product ends (10^22, 10^-22) and just beyond them.
TEST_P(OnePassReading, NumbersAtTheEdgesOfTheExactProduct) {
  const char* numbers[] = {
      "99999999999999",
      "12345678901234,5",
      "999999999999999",
      "0,999999999999999",
      "9999999999999999",
      "999999999999999,9",
      "1234567890123456",
      "99999999999999999",
      "12345678901234567",
      "0,12345678901234567",
      "9007199254740991",
      "9007199254740992",
      "9007199254740993",
      "9007199254740994",
      "9007199254740995",
      "1E22",
      "1E23",
      "1E-22",
      "1E-23",
      "9E22",
      "9E-22",
      "123456789012345E7",
      "123456789012345E8",
      "1,5E23",
      "1,5E24",
      "0,1E-21",
      "0,1E-22",
      "999999999999999E-37",
      "4,9406564584124654E-324",
      "1,7976931348623157E308",
  };
  for (const char* number : numbers) {
    const double value = nearest(number);
    const std::string text(number);
    const std::pair<std::string, double> forms[] = {
        {text, value}, {text + "*1", value}, {"0+" + text, value}, {"-" + text, -value}, {text + "^1", value},
    };
    for (const auto& [form, expected] : forms) {
      Evaluation e(path());
      const Outcome out = e.run(form);
      ASSERT_TRUE(out.value) << form;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*out.value), std::bit_cast<std::uint64_t>(expected)) << form;
      expectTaken(path(), out, false, form);
    }
  }
}

// A lower-case e may be a variable: in a number typed with it, it is replaced like any name.
TEST_P(OnePassReading, AnExponentMarkThatIsAVariable) {
  Evaluation e(path());
  e.run("e = 4");
  Outcome out = e.run("1e5");
  EXPECT_EQ(out.value, 145);
  EXPECT_EQ(out.stored, "145");
  expectTaken(path(), out, false, "1e5");
  out = e.run("sin(1e5)");
  double expected = 0;
  ASSERT_TRUE(detail::readNumeric(regionalNumberText(std::sin(145.0)), expected));
  EXPECT_EQ(out.value, expected);
  expectTaken(path(), out, false, "sin(1e5)");
}

// "1+1+...+1" of `terms` terms, blanks after it up to `size` characters.
std::string chainOfSize(std::size_t size, int& terms) {
  std::string text = "1";
  terms = 1;
  while (text.size() + 2 <= size) {
    text += "+1";
    ++terms;
  }
  text.resize(size, ' ');
  return text;
}

TEST_P(OnePassLimits, TextLength) {
  for (const std::size_t size : {kBounds.onePassText, kBounds.onePassText + 1}) {
    int terms = 0;
    const std::string text = chainOfSize(size, terms);
    Evaluation e(path());
    const Outcome out = e.run(text);
    EXPECT_EQ(out.value, terms) << size;
    EXPECT_EQ(out.stored, detail::trimmed(text)) << size;
    expectTaken(path(), out, size > kBounds.onePassText, std::to_string(size) + " characters");
  }
}

// The text that the names leave counts too: x is written as 1E+100, seven characters with its
// "+"; 4,681 terms reduce to 32,766 characters. One more term puts the last x beyond position
// 32,767, where the variable stage counts no more: the stages report it, and the one-pass
// evaluation leaves that text to them.
TEST_P(OnePassLimits, TextLengthOnceNamesAreReplaced) {
  for (const int terms : {4681, 4682}) {
    std::string text = "x";
    for (int i = 1; i < terms; ++i) text += "+x";
    Evaluation e(path());
    e.run("x = 1E100");
    const Outcome out = e.run(text);
    std::string reduced = "1E+100";
    for (int i = 1; i < terms; ++i) reduced += "+1E+100";
    double sum = 0;
    for (int i = 0; i < terms; ++i) sum += 1e100;
    if (terms == 4681) {
      ASSERT_EQ(reduced.size(), kBounds.onePassText);
      EXPECT_EQ(out.stored, reduced);
      EXPECT_EQ(out.value, sum);
      expectTaken(path(), out, false, "4681 terms");
      continue;
    }
    EXPECT_FALSE(out.onePass);
    ASSERT_EQ(out.reports.size(), 1u);
    EXPECT_EQ(out.reports[0].FonctionName, "TraiterVariable");
    EXPECT_EQ(out.reports[0].errDesc, description(ErrorKind::Overflow));
    EXPECT_EQ(out.stored, reduced.substr(0, reduced.size() - 6) + "x");
    EXPECT_EQ(out.value, sum);  // the side x alone is read again, by an Eval of its own
  }
}

std::string nestedGroups(int levels) {
  const auto count = static_cast<std::size_t>(levels);
  return std::string(count, '(') + "2*3" + std::string(count, ')');
}

std::string nestedCalls(int levels) {
  std::string text = "0";
  for (int i = 0; i < levels; ++i) text.insert(0, "sin(").push_back(')');
  return text;
}

TEST_P(OnePassLimits, NestingOfGroupsAndCalls) {
  for (const int levels : {kBounds.onePassNesting, kBounds.onePassNesting + 1}) {
    const bool declines = levels > kBounds.onePassNesting;
    Evaluation e(path());
    Outcome out = e.run(nestedGroups(levels));
    EXPECT_EQ(out.value, 6) << levels;
    EXPECT_EQ(out.stored, "6") << levels;
    expectTaken(path(), out, declines, std::to_string(levels) + " groups");
    out = e.run(nestedCalls(levels));
    EXPECT_EQ(out.value, 0) << levels;
    EXPECT_EQ(out.stored, " 0") << levels;
    expectTaken(path(), out, declines, std::to_string(levels) + " calls");
  }
}

// On a thread with a small stack the one-pass evaluation takes less nesting: with 4 MiB, some
// forty levels.
TEST_P(OnePassLimits, NestingOnASmallStack) {
  struct Result {
    Path path;
    Outcome shallow;
    Outcome deep;
  } result{path(), {}, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, std::size_t{4} << 20);
  pthread_t thread;
  const auto body = [](void* out) -> void* {
    auto& r = *static_cast<Result*>(out);
    Evaluation e(r.path);
    r.shallow = e.run(nestedGroups(30));
    r.deep = e.run(nestedGroups(50));
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &result), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(result.shallow.value, 6);
  EXPECT_EQ(result.deep.value, 6);
  expectTaken(path(), result.shallow, false, "30 groups");
  expectTaken(path(), result.deep, true, "50 groups");
}

// A call counts as its number text read back, not as the value computed: so with eight calls,
// whose readings are kept, and with nine, the ninth of which is read again.
TEST_P(OnePassLimits, CallsCountAsTheirNumberTextsReadBack) {
  for (const int calls : {8, 9}) {
    std::string text = "sin(1)";
    std::string stored = " 0,841470984807897";
    for (int i = 1; i < calls; ++i) {
      text += "+sin(1)";
      stored += "+ 0,841470984807897";
    }
    Evaluation e(path());
    const Outcome out = e.run(text);
    double sum = 0;
    for (int i = 0; i < calls; ++i) sum += 0.841470984807897;
    EXPECT_EQ(out.value, sum) << calls;
    EXPECT_EQ(out.stored, stored) << calls;
    expectTaken(path(), out, false, std::to_string(calls) + " calls");
  }
}

// Names it cannot place in one walk: the exponent mark, a name with a digit, a name inside
// another; a name that is not made of letters, and a function, are left alone only where they
// cannot occur in the text or in what the stages write into it: where the first part of the name
// outside the characters of number texts is absent.
TEST_P(OnePassLimits, StoresItDeclines) {
  struct Case {
    std::vector<const char*> before;
    const char* text;
    double value;
    const char* stored;
    bool declines;
  };
  const Case cases[] = {
      {{"e = 2"}, "e*3", 6, "2*3", false},     {{"E = 2"}, "E*3", 6, "2*3", true},
      {{"x1 = 2"}, "x1*3", 6, "2*3", true},    {{"x1 = 2"}, "2*3", 6, "2*3", false},
      {{"1 = 2"}, "5*3", 15, "5*3", true},     {{"x = 2", "xy = 3"}, "xy*3", 0, "2y*3", true},
      {{"f(a) = a"}, "2*3", 6, "2*3", false},  {{"f(a) = a"}, "f(2)*3", 6, "2*3", true},
      {{"g0(a) = a"}, "2*3", 6, "2*3", false}, {{"g0(a) = a"}, "g*3", 0, "g*3", true},
      {{"12(a) = a"}, "5*3", 15, "5*3", true},
  };
  for (const auto& c : cases) expectQuietRun(path(), c.before, c.text, c.stored, c.value, c.declines);
  // A function name that only the value of x completes, inside a group.
  Evaluation e(path());
  e.run("x = 2");
  e.run("2 b(a) = a");
  const Outcome out = e.run("(x b)");
  EXPECT_EQ(out.value, 0);
  EXPECT_FALSE(out.onePass);
  EXPECT_EQ(out.reports, (std::vector<Report>{report("TraiterFonction", ErrorKind::InvalidArgument, "2 b")}));
}

KORVEL_PATHS_INSTANTIATE(OnePassReading);
KORVEL_PATHS_INSTANTIATE(OnePassLimits);

}  // namespace
}  // namespace korvel::testing
