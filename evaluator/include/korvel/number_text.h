// The text forms of values: number text, regional number text, and the numeric reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "korvel/export.h"

namespace korvel {

// " 3", "-2.5", " 1E+20", "-1.5E-07": 15 significant digits, "." as the point, a blank before
// a value that is not negative.
KORVEL_EXPORT std::string numberText(double value);

// "3", "-2,5", "1E+20", "1,5E-07": the same rounding, "," as the separator, no leading blank.
KORVEL_EXPORT std::string regionalNumberText(double value);

}  // namespace korvel
