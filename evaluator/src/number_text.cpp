// The text forms of values. Both forms round to 15 significant digits and switch to the exponent
// form outside the decimal exponents -4 to 14; only the separator, the leading blank and the 0
// before the separator tell them apart.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>

#include "korvel/error.h"
#include "korvel/number_text.h"
#include "number_forms.h"
#include "text.h"

namespace korvel {

namespace detail {

namespace {

struct Rounded {
  bool negative = false;
  char digits[17];  // significant digits without trailing zeros; "0" for zero
  int count = 0;
  int exponent = 0;  // decimal exponent of the first digit
};

__extension__ using Wide = unsigned __int128;

constexpr auto kWidePowers = [] {
  std::array<Wide, 23> powers{};
  Wide power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// m × 10^(14-e) / 2^shift in 128 bits, rounded half to even, walked from the decimal exponent
// `e` until it has 15 digits.
bool walkDigits(std::uint64_t m, int shift, int e, std::uint64_t& digits, int& exponent) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int p = 14 - e;
    if (p < 0 || p > 22) return false;
    const Wide scaled = Wide{m} * kWidePowers[static_cast<std::size_t>(p)];
    Wide q = scaled >> shift;
    const Wide rest = scaled - (q << shift);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    if (q >= kWidePowers[15]) {
      ++e;
    } else if (q < kWidePowers[14]) {
      --e;
    } else {
      digits = static_cast<std::uint64_t>(q);
      exponent = e;
      return true;
    }
  }
  return false;
}

// The 15 significant digits of a magnitude in [1e-8, 1e15) from its exact binary value
// m / 2^shift, rounded as the standard conversion rounds. False outside that range.
bool exactDigits(double magnitude, std::uint64_t& digits, int& exponent) {
  if (!(magnitude >= 1e-8 && magnitude < 1e15)) return false;
  int binary = 0;
  const double fraction = std::frexp(magnitude, &binary);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - binary;
  // The magnitude lies in [2^(binary-1), 2^binary): floor((binary-1) log10 2), in fixed point, is
  // its decimal exponent or one below it.
  // Starting from below, the walk only ever goes up, so a value just below a power of ten keeps
  // its 15th digit instead of being rounded at the next exponent's scale.
  return walkDigits(m, shift, std::max(((binary - 1) * 78913) >> 18, -8), digits, exponent);
}

Rounded roundTo15(double value) {
  if (!std::isfinite(value)) throw Error(ErrorKind::Overflow);
  Rounded r;
  if (value == 0) {  // negative zero too: it is written as zero
    r.digits[0] = '0';
    r.count = 1;
    return r;
  }
  r.negative = value < 0;
  const double magnitude = std::fabs(value);
  // An integer below 10^15 has at most 15 digits: rounding keeps it whole.
  if (magnitude < 1e15 && std::trunc(magnitude) == magnitude) {
    const char* end = std::to_chars(r.digits, r.digits + sizeof r.digits, static_cast<std::int64_t>(magnitude)).ptr;
    r.count = static_cast<int>(end - r.digits);
    r.exponent = r.count - 1;
  } else if (std::uint64_t digits = 0; exactDigits(magnitude, digits, r.exponent)) {
    std::to_chars(r.digits, r.digits + sizeof r.digits, digits);
    r.count = 15;
  } else {
    char buf[40];  // d.dddddddddddddde+ddd
    const char* end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14).ptr;
    r.digits[0] = buf[0];
    std::copy(buf + 2, buf + 16, r.digits + 1);
    r.count = 15;
    const char* e = buf + 16;
    std::from_chars(e + 1 + (e[1] == '+'), end, r.exponent);
  }
  while (r.count > 1 && r.digits[r.count - 1] == '0') --r.count;
  return r;
}

}  // namespace

std::string_view formatNumber(double value, NumberForm form, NumberBuffer& buffer) {
  const char separator = form == NumberForm::Number ? '.' : ',';
  const Rounded r = roundTo15(value);
  char* out = buffer.data();
  if (r.negative) {
    *out++ = '-';
  } else if (form == NumberForm::Number) {
    *out++ = kBlank;
  }
  const auto put = [&](const char* from, int count) { out = std::copy(from, from + count, out); };
  const auto zeros = [&](int count) { out = std::fill_n(out, count, '0'); };
  if (r.exponent >= -4 && r.exponent <= 14) {
    if (r.exponent < 0) {
      *out++ = '0';
      *out++ = separator;
      zeros(-r.exponent - 1);
      put(r.digits, r.count);
    } else if (r.count <= r.exponent + 1) {
      put(r.digits, r.count);
      zeros(r.exponent + 1 - r.count);
    } else {
      put(r.digits, r.exponent + 1);
      *out++ = separator;
      put(r.digits + r.exponent + 1, r.count - r.exponent - 1);
    }
  } else {
    *out++ = r.digits[0];
    if (r.count > 1) {
      *out++ = separator;
      put(r.digits + 1, r.count - 1);
    }
    *out++ = 'E';
    *out++ = r.exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(r.exponent);
    if (magnitude < 10) *out++ = '0';
    out = std::to_chars(out, buffer.data() + buffer.size(), magnitude).ptr;
  }
  return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

}  // namespace detail

std::string numberText(double value) {
  detail::NumberBuffer buffer;
  return std::string(detail::formatNumber(value, detail::NumberForm::Number, buffer));
}

std::string regionalNumberText(double value) {
  detail::NumberBuffer buffer;
  return std::string(detail::formatNumber(value, detail::NumberForm::Regional, buffer));
}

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

double valueOf(const NumericParts& p) {
  const double zero = p.negative ? -0.0 : 0.0;
  if (allZero(p)) return zero;
  // The same number in the form from_chars reads: a point, a leading 0, no "+".
  const std::size_t size = p.integerDigits.size() + p.fractionDigits.size() + p.exponentDigits.size() + 5;
  char small[64];
  std::string large;
  char* const start = size <= sizeof small ? small : (large.resize(size), large.data());
  char* out = start;
  const auto put = [&](std::string_view piece) { out = std::copy(piece.begin(), piece.end(), out); };
  if (p.negative) put("-");
  put(p.integerDigits.empty() ? std::string_view("0") : p.integerDigits);
  if (!p.fractionDigits.empty()) {
    put(".");
    put(p.fractionDigits);
  }
  if (!p.exponentDigits.empty()) {
    put(p.exponentNegative ? "e-" : "e");
    put(p.exponentDigits);
  }
  double value = 0;
  const auto res = std::from_chars(start, out, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    if (leadingExponent(p) > 0) throw Error(ErrorKind::Overflow);
    return zero;
  }
  return value;
}

}  // namespace

// One pass over the text. Up to 15 significant digits and a power of ten up to 10^22 are both
// exact in a double, so one multiplication or division rounds their value correctly, as the
// standard conversion would; longer numbers and larger exponents go to that conversion.
bool readNumeric(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const std::string_view t = trimmed(text);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  std::int64_t mantissa = 0;
  int significant = 0;
  int fraction = 0;
  bool digits = false;
  const auto digit = [&](char c) {
    digits = true;
    if (significant == 0 && c == '0') return;
    if (++significant <= 15) mantissa = mantissa * 10 + (c - '0');
  };
  for (; i < t.size() && isDigit(t[i]); ++i) digit(t[i]);
  if (i < t.size() && t[i] == ',') {
    for (++i; i < t.size() && isDigit(t[i]); ++i, ++fraction) digit(t[i]);
  }
  if (!digits) return false;
  int exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) exponentNegative = t[i++] == '-';
    const std::size_t first = i;
    for (; i < t.size() && isDigit(t[i]); ++i) exponent = std::min(exponent * 10 + (t[i] - '0'), 100000);
    if (i == first) return false;
    if (exponentNegative) exponent = -exponent;
  }
  if (i != t.size()) return false;
  const int scale = exponent - fraction;
  if (significant <= 15 && (mantissa == 0 || (scale >= -22 && scale <= 22))) {
    const double m = static_cast<double>(mantissa);
    const double magnitude = mantissa == 0 ? 0.0 : scale >= 0 ? m * kPowers[scale] : m / kPowers[-scale];
    value = negative ? -magnitude : magnitude;
    return true;
  }
  NumericParts parts;
  splitNumeric(text, parts);
  value = valueOf(parts);
  return true;
}

}  // namespace detail

}  // namespace korvel
