// The regional texts of doubles and singles, the invariant form, and the rounded parts that a
// reader uses to get the value back.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "double_text_cases.h"
#include "regional/number_text.h"

namespace regional {
namespace {

// Takes the two steps of doubleText by hand, because doubleText writes only the regional form. A
// refused value fails the test without stopping the helper.
std::string invariantText(double value) {
  RoundedNumber rounded;
  EXPECT_TRUE(roundNumber(value, Precision::Double, rounded));
  TextBuffer buffer;
  return std::string(writeNumber(rounded, kInvariantForm, buffer));
}

// 15 significant digits, plain between the decimal exponents -4 and 14.
TEST(DoubleText, FifteenDigitsPlainBetweenExponentsMinus4And14) {
  for (const auto& c : cases::kDoubleTexts) {
    EXPECT_EQ(doubleText(c.value), c.regional) << c.value;
    EXPECT_EQ(invariantText(c.value), c.invariant) << c.value;
  }
}

// 7 significant digits, plain between the decimal exponents -4 and 6.
TEST(SingleText, SevenDigitsPlainBetweenExponentsMinus4And6) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {15.0f, "15"},
      {12.0f, "12"},
      {0.1f, "0,1"},  // 0.100000001490116... as a double
      {1.0f / 3, "0,3333333"},
      {2.0f / 3, "0,6666667"},
      {-2.5f, "-2,5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {1e20f, "1E+20"},
      {1e-5f, "1E-05"},
      {1e-4f, "0,0001"},
      {9999999.0f, "9999999"},
      {16777216.0f, "1,677722E+07"},
      {10000000.0f, "1E+07"},
      {123456.7f, "123456,7"},
      {1234567.5f, "1234568"},  // a half rounds to the even digit
      {1234568.5f, "1234568"},
      {std::numeric_limits<float>::max(), "3,402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1,401298E-45"},
      {14.4f, "14,4"},
      {1440.0f / 96, "15"},
      {1440.0f / 120, "12"},
  };
  for (const auto& c : cases) EXPECT_EQ(singleText(c.value), c.text) << c.value;
}

// roundNumber returns false for infinities and NaN, and the text functions turn that into the
// exception; the last check asks roundNumber itself.
TEST(NumberText, ValuesThatAreNotFiniteOverflow) {
  EXPECT_THROW(doubleText(std::numeric_limits<double>::infinity()), std::overflow_error);
  EXPECT_THROW(doubleText(std::nan("")), std::overflow_error);
  EXPECT_THROW(singleText(-std::numeric_limits<float>::infinity()), std::overflow_error);
  RoundedNumber rounded;
  EXPECT_FALSE(roundNumber(std::nan(""), Precision::Single, rounded));
}

// The digits and exponent of the standard conversion with `n` significant digits.
std::string standardDigits(double value, int n) {
  char buf[48];
  // One digit before the point and n - 1 after it: 1234568.5 with n = 7 gives 1.234568e+06. n must
  // be at least 2, since the offsets below count on a point at buf[1].
  const char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, n - 1).ptr;
  std::string digits(1, buf[0]);
  digits.append(buf + 2, buf + 1 + n);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  // The e stands at index n + 1, so this is the exponent's sign. from_chars reads a minus but
  // refuses a plus, which is therefore stepped over.
  const char* e = buf + 2 + n;
  std::from_chars(e + (*e == '+'), end, exponent);
  return digits + "E" + std::to_string(exponent);
}

std::string roundedDigits(double value, Precision precision) {
  RoundedNumber r;
  EXPECT_TRUE(roundNumber(value, precision, r));
  return std::string(r.digits, static_cast<std::size_t>(r.count)) + "E" + std::to_string(r.exponent);
}

// Both precisions round as the standard conversion does, ties and neighbours of the powers of
// ten included.
TEST(NumberText, RoundsLikeTheStandardConversion) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(1, 10);
  for (int i = 0; i < 50000; ++i) {
    // The cast comes before the subtraction because random() is unsigned and would wrap below
    // zero. The powers run from -15 to 24, within a float's range too.
    const double value = unit(random) * std::pow(10.0, static_cast<int>(random() % 40) - 15);
    ASSERT_EQ(roundedDigits(value, Precision::Double), standardDigits(value, 15)) << value;
    const auto single = static_cast<float>(value);
    ASSERT_EQ(roundedDigits(single, Precision::Single), standardDigits(single, 7)) << single;
  }
  for (int i = 0; i < 2000; ++i) {
    // Eight digits ending in 5, halfway between two 7-digit numbers. It stays a double because a
    // float from 8388608 up holds no halves.
    const double tie = static_cast<double>(1000000 + random() % 9000000) + 0.5;
    ASSERT_EQ(roundedDigits(tie, Precision::Single), standardDigits(tie, 7)) << tie;
  }
  for (int k = -10; k <= 16; ++k) {
    double value = std::pow(10.0, k);
    auto single = static_cast<float>(value);
    for (int step = 0; step < 500; ++step) {
      // Stepping comes first, so the checks cover the 500 values just under each power, where
      // rounding can carry: the double just below 10 gives 1E1.
      value = std::nextafter(value, 0.0);
      single = std::nextafter(single, 0.0f);
      ASSERT_EQ(roundedDigits(value, Precision::Double), standardDigits(value, 15)) << value;
      ASSERT_EQ(roundedDigits(single, Precision::Single), standardDigits(single, 7)) << single;
    }
  }
}

// Where the parts are exact, integer x 10^scale is the value of the digits, which a reader
// of the text would get back.
TEST(NumberText, ExactPartsGiveTheRoundedValue) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(-10, 10);
  int exact = 0;
  for (int i = 0; i < 20000; ++i) {
    const double value = unit(random) * std::pow(10.0, static_cast<int>(random() % 60) - 30);
    for (const Precision precision : {Precision::Double, Precision::Single}) {
      RoundedNumber r;
      ASSERT_TRUE(roundNumber(value, precision, r));
      if (!r.exact) continue;
      ++exact;
      const auto m = static_cast<double>(r.integer);
      // Dividing by a positive power avoids an inexact factor such as 0.1: 25 with scale -1
      // becomes 25 / 10.
      const double parts = r.scale >= 0 ? m * std::pow(10.0, r.scale) : m / std::pow(10.0, -r.scale);
      // The digits are read as a whole number, so the exponent drops by count - 1: 123.45 has
      // digits 12345 and exponent 2, giving 12345e-2. Neither side carries the sign.
      const std::string text =
          std::string(r.digits, static_cast<std::size_t>(r.count)) + "e" + std::to_string(r.exponent - (r.count - 1));
      double read = 0;
      std::from_chars(text.data(), text.data() + text.size(), read);
      ASSERT_EQ(parts, read) << value;
    }
  }
  // Inexact values are skipped above, so this makes sure that more than a quarter of the 40000
  // tries were really compared.
  EXPECT_GT(exact, 10000);
}

}  // namespace
}  // namespace regional
