// The text forms of values. Both forms round to 15 significant digits and switch to the exponent
// form outside the decimal exponents -4 to 14; only the separator, the leading blank and the 0
// before the separator tell them apart.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "korvel/error.h"
#include "korvel/number_text.h"
#include "numeric_reading.h"
#include "text.h"

namespace korvel {

namespace {

struct Rounded {
  bool negative = false;
  std::string digits;  // significant digits without trailing zeros; "0" for zero
  int exponent = 0;    // decimal exponent of the first digit
};

Rounded roundTo15(double value) {
  if (!std::isfinite(value)) throw Error(ErrorKind::Overflow);
  Rounded r;
  if (value == 0) {  // negative zero too: it is written as zero
    r.digits = "0";
    return r;
  }
  r.negative = value < 0;
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto e = s.find('e');
  for (char c : s.substr(0, e)) {
    if (c != '.') r.digits.push_back(c);
  }
  while (r.digits.size() > 1 && r.digits.back() == '0') r.digits.pop_back();
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), r.exponent);
  return r;
}

std::string format(double value, char separator, std::string_view blank) {
  const Rounded r = roundTo15(value);
  std::string out(r.negative ? "-" : blank);
  const int count = static_cast<int>(r.digits.size());
  if (r.exponent >= -4 && r.exponent <= 14) {
    if (r.exponent < 0) {
      out += '0';
      out += separator;
      out.append(static_cast<std::size_t>(-r.exponent - 1), '0');
      out += r.digits;
    } else if (count <= r.exponent + 1) {
      out += r.digits;
      out.append(static_cast<std::size_t>(r.exponent + 1 - count), '0');
    } else {
      out.append(r.digits, 0, static_cast<std::size_t>(r.exponent + 1));
      out += separator;
      out.append(r.digits, static_cast<std::size_t>(r.exponent + 1));
    }
    return out;
  }
  out += r.digits[0];
  if (count > 1) {
    out += separator;
    out.append(r.digits, 1);
  }
  out += 'E';
  out += r.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(r.exponent);
  if (magnitude < 10) out += '0';
  out += std::to_string(magnitude);
  return out;
}

}  // namespace

std::string numberText(double value) { return format(value, '.', " "); }

std::string regionalNumberText(double value) { return format(value, ',', ""); }

namespace detail {

namespace {

// The parts of a numeric text, found by the same walk that tests it.
struct NumericParts {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  bool exponentNegative = false;
  std::string_view exponentDigits;
};

bool splitNumeric(std::string_view text, NumericParts& parts) noexcept {
  const std::string_view t = trimmed(text);
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t from) {
    while (i < t.size() && isDigit(t[i])) ++i;
    return t.substr(from, i - from);
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) parts.negative = t[i++] == '-';
  parts.integerDigits = digitsFrom(i);
  if (i < t.size() && t[i] == ',') {
    ++i;
    parts.fractionDigits = digitsFrom(i);
  }
  if (parts.integerDigits.empty() && parts.fractionDigits.empty()) return false;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) parts.exponentNegative = t[i++] == '-';
    parts.exponentDigits = digitsFrom(i);
    if (parts.exponentDigits.empty()) return false;
  }
  return i == t.size();
}

// The decimal exponent of the first significant digit, saturated far beyond the double range.
long long leadingExponent(const NumericParts& p) {
  long long exponent = 0;
  for (char c : p.exponentDigits) {
    exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
  }
  if (p.exponentNegative) exponent = -exponent;
  const auto intStart = p.integerDigits.find_first_not_of('0');
  if (intStart != std::string_view::npos) {
    return exponent + static_cast<long long>(p.integerDigits.size() - intStart) - 1;
  }
  const auto fracStart = p.fractionDigits.find_first_not_of('0');
  return exponent - static_cast<long long>(fracStart) - 1;
}

bool allZero(const NumericParts& p) {
  return p.integerDigits.find_first_not_of('0') == std::string_view::npos &&
         p.fractionDigits.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

bool isNumeric(std::string_view text) noexcept {
  NumericParts parts;
  return splitNumeric(text, parts);
}

double numericValue(std::string_view text) {
  NumericParts p;
  splitNumeric(text, p);
  const double zero = p.negative ? -0.0 : 0.0;
  if (allZero(p)) return zero;
  std::string normal;
  normal.reserve(p.integerDigits.size() + p.fractionDigits.size() + p.exponentDigits.size() + 5);
  if (p.negative) normal += '-';
  normal += p.integerDigits.empty() ? std::string_view("0") : p.integerDigits;
  if (!p.fractionDigits.empty()) normal.append(".").append(p.fractionDigits);
  if (!p.exponentDigits.empty()) normal.append(p.exponentNegative ? "e-" : "e").append(p.exponentDigits);
  double value = 0;
  const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    if (leadingExponent(p) > 0) throw Error(ErrorKind::Overflow);
    return zero;
  }
  return value;
}

}  // namespace detail

}  // namespace korvel
