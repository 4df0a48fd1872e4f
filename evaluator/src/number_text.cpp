// The text forms of values. Both forms round to 15 significant digits and switch to the exponent
// form outside the decimal exponents -4 to 14; only the separator, the leading blank and the 0
// before the separator tell them apart.
#include <algorithm>
#include <array>
#include <bit>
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
  // The same number as an integer times a power of ten, when both fit the exact product.
  bool exact = true;
  std::uint64_t integer = 0;
  int scale = 0;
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

// The 15 decimal digits of a number below 10^15, leading zeros included, two at a time.
void writeFifteenDigits(std::uint64_t value, char* out) noexcept {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // The last eight digits and the first seven, each in 32 bits.
  const auto writePairs = [&](std::uint32_t part, int last, int pairs) {
    for (int i = last - 1; pairs > 0; i -= 2, --pairs) {
      const auto pair = static_cast<std::size_t>(part % 100) * 2;
      part /= 100;
      out[i] = kPairs[pair];
      out[i + 1] = kPairs[pair + 1];
    }
    return part;
  };
  writePairs(static_cast<std::uint32_t>(value % 100'000'000), 14, 4);
  const std::uint32_t high = writePairs(static_cast<std::uint32_t>(value / 100'000'000), 6, 3);
  out[0] = static_cast<char>('0' + high);
}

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
  // A normal double: m = the 52 stored bits and the implicit one, magnitude = m × 2^(binary-53).
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int binary = static_cast<int>(bits >> 52) - 1022;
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
  if (magnitude < 1e15 && static_cast<double>(static_cast<std::uint64_t>(magnitude)) == magnitude) {
    r.integer = static_cast<std::uint64_t>(magnitude);
    const char* end = std::to_chars(r.digits, r.digits + sizeof r.digits, r.integer).ptr;
    r.count = static_cast<int>(end - r.digits);
    r.exponent = r.count - 1;
  } else if (exactDigits(magnitude, r.integer, r.exponent)) {
    writeFifteenDigits(r.integer, r.digits);
    r.count = 15;
    r.scale = r.exponent - 14;
    r.exact = r.scale >= -22 && r.scale <= 22;
  } else {
    r.exact = false;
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

std::string_view writeForm(const Rounded& r, NumberForm form, char separator, NumberBuffer& buffer);

}  // namespace

std::string_view formatNumber(double value, NumberForm form, NumberBuffer& buffer, double* readBack) {
  const char separator = form == NumberForm::Number ? '.' : ',';
  const Rounded r = roundTo15(value);
  const std::string_view text = writeForm(r, form, separator, buffer);
  if (readBack) {
    // The digits times a power of ten, both exact: the same rounding as reading the text, which
    // stands for the same number.
    if (r.exact) {
      *readBack = exactProduct(r.negative, static_cast<std::int64_t>(r.integer), r.scale);
    } else {
      const std::string_view t = trimmed(text);
      *readBack = numericValue(t, scanNumeric(t, true), true);
    }
  }
  return text;
}

namespace {

std::string_view writeForm(const Rounded& r, NumberForm form, char separator, NumberBuffer& buffer) {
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

}  // namespace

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

double numericValueBeyondFastPath(std::string_view text, const NumericScan& scan, bool pointToo) {
  std::string commas(text.substr(0, scan.length));
  if (pointToo) std::replace(commas.begin(), commas.end(), '.', ',');
  NumericParts parts;
  splitNumeric(commas, parts);
  return valueOf(parts);
}

bool readNumeric(std::string_view text, double& value) {
  const std::string_view t = trimmed(text);
  const NumericScan scan = scanNumeric(t, false);
  if (scan.length == 0 || scan.length != t.size()) return false;
  value = numericValue(t, scan, false);
  return true;
}

}  // namespace detail

}  // namespace korvel
