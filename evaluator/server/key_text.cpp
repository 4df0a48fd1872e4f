/*
 * Turns a store argument into lookup text: strings pass unchanged, finite whole numbers are
 * written out in full, and other numbers take the regional form.
 */
#include "key_text.h"

#include <charconv>
#include <cmath>

#include "automation/status.h"
#include "korvel/number_text.h"

namespace zentrix::server {

std::string keyText(const automation::Variant& argument) {
  if (const std::string* text = argument.ifString()) return *text;
  const auto number = argument.number();
  if (!number)
    throw automation::Error(automation::code::typeMismatch,
                            "a key is a String or a number, not " + std::string(automation::typeName(argument.type())));
  const double value = *number;
  // Infinity equals its own truncation, so finiteness needs its own test.
  if (!std::isfinite(value) || std::trunc(value) != value) return korvel::regionalNumberText(value);
  if (value == 0) return "0";  // negative zero too
  char digits[400];            // the largest double has 309 digits
  // Fixed notation avoids an exponent: 1e20 gives "100000000000000000000", not "1E+20".
  const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 0);
  return std::string(digits, r.ptr);
}

}  // namespace zentrix::server
