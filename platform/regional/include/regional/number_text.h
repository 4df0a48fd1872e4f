// The runtime's text of a number, in the regional setting (a decimal comma) or in the invariant
// form (a point, a blank before a value that is not negative). A value is rounded to the
// significant digits of its type, 15 for a double and 7 for a single, and written in plain
// notation between the decimal exponents -4 and one below that count, in exponent form
// elsewhere: 2,5 ; 0,5 ; 1E+20 ; 1,5E-07 ; a single 16777216 is 1,677722E+07.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace regional {

inline constexpr char kDecimalSeparator = ',';

enum class Precision : std::uint8_t { Single = 7, Double = 15 };

// A finite value rounded to its precision, half to even on its exact binary value.
struct RoundedNumber {
  Precision precision = Precision::Double;
  bool negative = false;
  char digits[16];  // the significant digits, without trailing zeros; "0" for zero
  int count = 0;
  int exponent = 0;  // the decimal exponent of the first digit
  // When `exact`, the rounded value is integer x 10^scale with integer below 2^53 and scale
  // within -22..22: both are exact doubles, so one product or quotient gives the value back.
  bool exact = true;
  std::uint64_t integer = 0;
  int scale = 0;
};

// Rounds `value` (a single widened to a double keeps its exact value); false when it is not
// finite. Negative zero rounds to zero.
inline bool roundNumber(double value, Precision precision, RoundedNumber& rounded) noexcept;

struct TextForm {
  char separator;
  bool blankBeforeNonNegative;
};
inline constexpr TextForm kRegionalForm{kDecimalSeparator, false};
inline constexpr TextForm kInvariantForm{'.', true};

// Room for the longest text: a sign, 15 digits, a separator and E-308.
using TextBuffer = std::array<char, 32>;

// The text of `rounded` in `form`, written into `buffer`.
inline std::string_view writeNumber(const RoundedNumber& rounded, TextForm form, TextBuffer& buffer) noexcept;

// The conversions to text in the regional setting. A value that is not finite throws
// std::overflow_error, as the runtime's conversion overflows.
std::string doubleText(double value);
std::string singleText(float value);

}  // namespace regional

#include "regional/detail/number_rounding.h"  // IWYU pragma: export
