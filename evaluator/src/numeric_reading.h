// The numeric reading: the test and conversion by which Eval reads its reduced working text.
#pragma once

#include <string_view>

namespace korvel::detail {

// Blanks at either end, an optional sign, digits with at most one comma (at least one digit),
// and an optional exponent: E or e, an optional sign, at least one digit.
bool isNumeric(std::string_view text) noexcept;

// The double nearest to a numeric text. A value beyond the double range fails with an overflow;
// one below the smallest double reads as 0.
double numericValue(std::string_view text);

}  // namespace korvel::detail
