// The number forms inside the library: the two text forms written into a caller's buffer, so a
// stage can splice a value into its text without a string of its own, and the numeric reading,
// the test and conversion by which Eval reads its reduced working text.
#pragma once

#include <array>
#include <string_view>

namespace korvel::detail {

enum class NumberForm { Number, Regional };

// Room for the longest form: a sign, 15 digits, a separator, and E-308.
using NumberBuffer = std::array<char, 32>;

// The form of `value` in `buffer`; a value that is not finite fails with an overflow.
std::string_view formatNumber(double value, NumberForm form, NumberBuffer& buffer);

// A text is numeric when it is, blanks aside at either end, an optional sign, digits with at most
// one comma (at least one digit), and an optional exponent: E or e, an optional sign, at least one
// digit. False for any other text; otherwise `value` becomes the double nearest to it. A value
// beyond the double range fails with an overflow; one below the smallest double reads as 0.
bool readNumeric(std::string_view text, double& value);

}  // namespace korvel::detail
