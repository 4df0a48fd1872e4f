// The two text forms of values and the numeric reading that reads them back.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "double_text_cases.h"
#include "korvel/error.h"
#include "korvel/number_text.h"
#include "number_forms.h"

namespace korvel {
namespace {

std::optional<double> reading(std::string_view text) {
  double value = 0;
  if (!detail::readNumeric(text, value)) return std::nullopt;
  return value;
}

// The number text is the regional library's invariant form, the regional number text its
// regional one.
TEST(NumberText, FifteenDigitsPlainBetweenExponentsMinus4And14) {
  for (const auto& c : regional::cases::kDoubleTexts) {
    EXPECT_EQ(numberText(c.value), c.invariant) << c.value;
    EXPECT_EQ(regionalNumberText(c.value), c.regional) << c.value;
  }
}

// The digits and exponent of the standard conversion, rounded to 15 significant digits.
std::string standardDigits(double value) {
  char buf[40];
  const char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14).ptr;
  std::string digits(1, buf[0]);
  digits.append(buf + 2, buf + 16);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits + "E" + std::string(static_cast<const char*>(buf + 17), end);
}

// The same digits and exponent, read off the regional number text.
std::string writtenDigits(double value) {
  const std::string text = regionalNumberText(value);
  const auto mark = text.find('E');
  const std::string mantissa = text.substr(0, mark);
  const auto comma = mantissa.find(',');
  const std::string whole = mantissa.substr(0, comma);
  const std::string all = whole + (comma == std::string::npos ? "" : mantissa.substr(comma + 1));
  const auto first = all.find_first_not_of('0');
  int exponent = static_cast<int>(whole.size()) - 1 - static_cast<int>(first);
  if (mark != std::string::npos) exponent += std::stoi(text.substr(mark + 1));
  std::string digits = all.substr(first);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const std::string magnitude = std::to_string(std::abs(exponent));
  return digits + "E" + (exponent < 0 ? "-" : "+") + (magnitude.size() < 2 ? "0" : "") + magnitude;
}

// Rounding to 15 digits agrees with the standard conversion, ties (a half exactly) included.
TEST(NumberText, RoundsLikeTheStandardConversion) {
  std::mt19937_64 random(99);
  std::uniform_real_distribution<double> unit(1, 10);
  for (int i = 0; i < 100000; ++i) {
    const double value = unit(random) * std::pow(10.0, static_cast<int>(random() % 30) - 12);
    ASSERT_EQ(writtenDigits(value), standardDigits(value)) << value;
  }
  for (int i = 0; i < 2000; ++i) {
    const double tie = static_cast<double>(100000000000000 + random() % 900000000000000) + 0.5;
    ASSERT_EQ(writtenDigits(tie), standardDigits(tie)) << tie;
  }
  for (int k = -10; k <= 16; ++k) {
    double value = std::pow(10.0, k);
    for (int step = 0; step < 2000; ++step) {
      value = std::nextafter(value, 0.0);
      ASSERT_EQ(writtenDigits(value), standardDigits(value)) << value;
    }
  }
}

TEST(NumberText, NonFiniteValuesOverflow) {
  EXPECT_THROW(numberText(std::numeric_limits<double>::infinity()), Error);
  EXPECT_THROW(regionalNumberText(std::nan("")), Error);
}

TEST(NumericReading, AcceptsExactlyTheNumericForms) {
  for (const char* text : {"5", "5,25", ",5", "5,", "+5", "-5", " 5 ", "1E5", "1e+5", "1E-05", "-,5e3", "007"}) {
    EXPECT_TRUE(reading(text)) << text;
  }
  for (const char* text : {"",      " ",    ",",   "+",   "5.0", "1E",  "E5",  "1E+", "5,5,5", "--5",    "+-5",
                           "1 000", "0x10", "1D5", "(5)", "5-",  "- 5", "\t5", "inf", "nan",   "1,5E2,1"}) {
    EXPECT_FALSE(reading(text)) << text;
  }
}

TEST(NumericReading, ValueIsTheNearestDouble) {
  EXPECT_EQ(*reading("0,1"), 0.1);
  EXPECT_EQ(*reading(",5"), 0.5);
  EXPECT_EQ(*reading("5,"), 5);
  EXPECT_EQ(*reading("+7"), 7);
  EXPECT_EQ(*reading("1,5E-07"), 1.5e-7);
  EXPECT_EQ(*reading("1E-400"), 0);
  EXPECT_TRUE(std::signbit(*reading("-1E-400")));
  EXPECT_EQ(*reading("0E99999999999999999999"), 0);
  EXPECT_EQ(*reading("1" + std::string(400, '0') + "E-400"), 1);
  EXPECT_EQ(*reading("1,7976931348623157E308"), std::numeric_limits<double>::max());
  EXPECT_THROW(reading("1E400"), Error);
  EXPECT_THROW(reading("-1E99999999999999999999"), Error);
  EXPECT_THROW(reading("1" + std::string(400, '0')), Error);
}

// A number text, once its point is a comma, reads back as its value rounded to 15 digits; a
// regional number text reads back the same way.
TEST(NumericReading, RoundTripOfBothForms) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> exponent(-330, 308);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    if (!std::isfinite(value)) continue;
    std::string number = numberText(value);
    for (char& c : number) {
      if (c == '.') c = ',';
    }
    const std::string regional = regionalNumberText(value);
    ASSERT_TRUE(reading(number)) << number;
    const double back = *reading(number);
    EXPECT_EQ(back, *reading(regional)) << regional;
    EXPECT_EQ(regionalNumberText(back), regional) << regional;  // rounding again changes nothing
  }
}

// The reading is the correctly rounded value, whichever way it is computed: compared with the
// standard conversion of the same decimal number.
TEST(NumericReading, AgreesWithTheStandardConversion) {
  std::mt19937_64 random(42);
  for (int i = 0; i < 50000; ++i) {
    std::string digits;
    const int count = 1 + static_cast<int>(random() % 20);
    for (int d = 0; d < count; ++d) digits += static_cast<char>('0' + random() % 10);
    const std::size_t comma = random() % (digits.size() + 1);
    const int exponent = static_cast<int>(random() % 61) - 30;
    std::string text = digits;
    text.insert(comma, ",").append("E").append(std::to_string(exponent));
    std::string standard = digits;
    standard.insert(comma, ".").append("e").append(std::to_string(exponent));
    if (comma == 0) standard.insert(0, "0");
    double expected = 0;
    std::from_chars(standard.data(), standard.data() + standard.size(), expected);
    EXPECT_EQ(*reading(text), expected) << text;
  }
}

// The value that formatNumber gives with a number text, which the one-pass evaluation uses in place
// of reading the text it wrote, is the reading of that text: the exact product of the rounded
// digits where it applies, the scan of the text elsewhere.
TEST(NumericReading, ReadBackOfAWrittenNumberIsItsReading) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> exponent(-330, 308);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  const auto check = [](double value) {
    for (const auto form : {detail::NumberForm::Number, detail::NumberForm::Regional}) {
      detail::NumberBuffer buffer;
      double readBack = 0;
      std::string text(detail::formatNumber(value, form, buffer, &readBack));
      for (char& c : text) {
        if (c == '.') c = ',';
      }
      const auto read = reading(text);
      ASSERT_TRUE(read) << text;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(readBack), std::bit_cast<std::uint64_t>(*read)) << text;
    }
  };
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    if (std::isfinite(value)) check(value);
  }
  for (const double value : {0.0, -0.0, 1e15, 999999999999999.4, 9007199254740993.0, 1e22, 1e23, 1e-22, 1e-23, 5e-324,
                             1.797693134862315e308}) {
    check(value);
  }
}

}  // namespace
}  // namespace korvel
