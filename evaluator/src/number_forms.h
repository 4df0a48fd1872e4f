// The number forms inside the library: the two text forms written into a caller's buffer, so a
// stage can splice a value into its text without a string of its own, and the numeric reading,
// the test and conversion by which Eval reads its reduced working text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvel::detail {

enum class NumberForm { Number, Regional };

// Room for the longest form: a sign, 15 digits, a separator, and E-308.
using NumberBuffer = std::array<char, 32>;

// The form of `value` in `buffer`; a value that is not finite fails with an overflow. With
// `readBack`, also the value that the numeric reading gives for that text.
std::string_view formatNumber(double value, NumberForm form, NumberBuffer& buffer, double* readBack = nullptr);

// The numeric text at the start of a text, found by the one walk that every reader of numbers
// makes: its length (0 when the text does not start with one), where its parts end, and what its
// value is made of. The integer digits follow the sign, if any; the fraction digits follow the
// separator at integerEnd, if there is one; the exponent mark stands at fractionEnd, if there is
// one before the end.
struct NumericScan {
  std::size_t length;
  std::size_t integerEnd;
  std::size_t fractionEnd;
  std::int64_t mantissa;     // the first 15 significant digits
  std::int64_t significant;  // how many significant digits there are
  std::int64_t scale;        // the power of ten that the last digit stands for
  bool negative;
};

// An exponent beyond every text's length: whatever the digits that follow, a number with it is
// beyond the double range, or 0.
inline constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

// Digits from `i` on; zeros before the first significant digit count for nothing, and the
// significant digits beyond the 15th are counted but not kept.
inline void scanDigits(std::string_view text, std::size_t& i, std::int64_t& mantissa,
                       std::int64_t& significant) noexcept {
  if (significant == 0) {
    while (i < text.size() && text[i] == '0') ++i;
  }
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (significant < 15) mantissa = mantissa * 10 + (text[i] - '0');
    ++significant;
  }
}

// The longest numeric text at the start of `text` (see readNumeric); with `pointToo` a point
// separates the fraction as a comma does.
inline NumericScan scanNumeric(std::string_view text, bool pointToo) noexcept {
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t mantissa = 0;
  std::int64_t significant = 0;
  const std::size_t integerBegin = i;
  scanDigits(text, i, mantissa, significant);
  const std::size_t integerEnd = i;
  std::size_t fractionDigits = 0;
  if (i < n && (text[i] == ',' || (pointToo && text[i] == '.'))) {
    const std::size_t fractionBegin = ++i;
    scanDigits(text, i, mantissa, significant);
    fractionDigits = i - fractionBegin;
  }
  if (integerEnd == integerBegin && fractionDigits == 0) return {0, 0, 0, 0, 0, 0, false};
  const std::size_t fractionEnd = i;
  std::size_t length = i;
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    bool exponentNegative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) exponentNegative = text[j++] == '-';
    const std::size_t first = j;
    for (; j < n && text[j] >= '0' && text[j] <= '9'; ++j) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[j] - '0');
    }
    if (j > first) {
      length = j;
      if (exponentNegative) exponent = -exponent;
    } else {
      exponent = 0;
    }
  }
  return {length,  integerEnd, fractionEnd, mantissa, significant, exponent - static_cast<std::int64_t>(fractionDigits),
          negative};
}

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits below 10^15 times a power of ten from 10^-22 to 10^22: both are exact in a double, so
// one multiplication or division rounds their value correctly, as the standard conversion would.
inline double exactProduct(bool negative, std::int64_t digits, std::int64_t scale) noexcept {
  const auto m = static_cast<double>(digits);
  const double magnitude = digits == 0 ? 0.0 : scale >= 0 ? m * kPowersOfTen[scale] : m / kPowersOfTen[-scale];
  return negative ? -magnitude : magnitude;
}

// Longer numbers and larger exponents go to the standard conversion, from the parts the scan
// found.
double numericValueBeyondExactProduct(std::string_view text, const NumericScan& scan);

// The double nearest to the numeric text that `scan` found at the start of `text`; a value beyond
// the double range fails with an overflow, one below the smallest double is 0.
inline double numericValue(std::string_view text, const NumericScan& scan) {
  if (scan.significant <= 15 && (scan.mantissa == 0 || (scan.scale >= -22 && scan.scale <= 22))) {
    return exactProduct(scan.negative, scan.mantissa, scan.scale);
  }
  return numericValueBeyondExactProduct(text, scan);
}

// A text is numeric when it is, blanks aside at either end, an optional sign, digits with at most
// one comma (at least one digit), and an optional exponent: E or e, an optional sign, at least one
// digit. False for any other text; otherwise `value` becomes the double nearest to it. A value
// beyond the double range fails with an overflow; one below the smallest double reads as 0.
bool readNumeric(std::string_view text, double& value);

}  // namespace korvel::detail
