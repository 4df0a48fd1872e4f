// The number forms inside the library: the two text forms written into a caller's buffer, so a
// stage can splice a value into its text without a string of its own, and the numeric reading,
// the test and conversion by which Eval reads its reduced working text.
#pragma once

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

// The numeric text at the start of a text, found by one walk over it: its length (0 when the text
// does not start with one) and what its value is made of.
struct NumericScan {
  std::size_t length = 0;
  bool negative = false;
  std::int64_t mantissa = 0;  // the first 15 significant digits
  int significant = 0;        // how many significant digits there are
  int scale = 0;              // the power of ten that the mantissa's last digit stands for
};

// The longest numeric text at the start of `text` (see readNumeric); with `pointToo` a point
// separates the fraction as a comma does.
NumericScan scanNumeric(std::string_view text, bool pointToo) noexcept;

// The double nearest to the numeric text that `scan` found at the start of `text`; a value beyond
// the double range fails with an overflow, one below the smallest double is 0.
double numericValue(std::string_view text, const NumericScan& scan, bool pointToo);

// A text is numeric when it is, blanks aside at either end, an optional sign, digits with at most
// one comma (at least one digit), and an optional exponent: E or e, an optional sign, at least one
// digit. False for any other text; otherwise `value` becomes the double nearest to it. A value
// beyond the double range fails with an overflow; one below the smallest double reads as 0.
bool readNumeric(std::string_view text, double& value);

}  // namespace korvel::detail
