// The text forms of values. Both forms round to 15 significant digits and switch to the exponent
// form outside the decimal exponents -4 to 14; only the separator and the leading blank tell them
// apart.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "korvel/error.h"
#include "korvel/number_text.h"
#include "number_forms.h"
#include "regional/number_text.h"
#include "text.h"

namespace korvel {

namespace detail {

namespace {

// Whole numbers below 10^15, the values of most groups and variables, are their own rounding:
// their digits, after a "-" or the invariant form's blank, as the platform writes them.
constexpr double kWholeLimit = 1e15;

std::string_view formatWhole(double value, std::uint64_t whole, NumberForm form, NumberBuffer& buffer) {
  char* out = buffer.data();
  if (value < 0) {
    *out++ = '-';
  } else if (form == NumberForm::Number) {
    *out++ = kBlank;
  }
  out = std::to_chars(out, buffer.data() + buffer.size(), whole).ptr;
  return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

// The 15 digits of a number below 10^15, leading zeros included, the digit of index k at
// out[k], or at out[k + 1] from index `gap` on (the separator goes before it): four parts of at
// most four digits, each written two at a time, so that no division waits on more than two
// others. Each digit is stored alone, so that reading one back waits for no wider store.
void writeFifteenDigits(std::uint64_t digits, char* out, int gap) noexcept {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const auto put = [&](int k, char c) { out[k + (k >= gap ? 1 : 0)] = c; };
  const auto pair = [&](int k, std::uint32_t v) {
    const std::size_t at = std::size_t{2} * v;
    put(k, kPairs[at]);
    put(k + 1, kPairs[at + 1]);
  };
  const auto high = static_cast<std::uint32_t>(digits / 100'000'000);
  const auto low = static_cast<std::uint32_t>(digits % 100'000'000);
  const std::uint32_t parts[4] = {high / 10'000, high % 10'000, low / 10'000, low % 10'000};
  put(0, static_cast<char>('0' + parts[0] / 100));
  pair(1, parts[0] % 100);
  for (int i = 1; i < 4; ++i) {
    pair(4 * i - 1, parts[static_cast<std::size_t>(i)] / 100);
    pair(4 * i + 1, parts[static_cast<std::size_t>(i)] % 100);
  }
}

// A value that is not whole, from 10^-8 up to 10^15: its 15 significant digits as the platform
// rounds them, laid out as the platform lays them out (without the zeros that end them). False
// beyond that range, which the platform writes.
bool formatFraction(double value, NumberForm form, NumberBuffer& buffer, double* readBack, std::string_view& text) {
  std::uint64_t rounded = 0;
  int exponent = 0;
  if (!regional::detail::exactDigits<15>(std::fabs(value), rounded, exponent)) return false;
  char* out = buffer.data();
  if (value < 0) {
    *out++ = '-';
  } else if (form == NumberForm::Number) {
    *out++ = kBlank;
  }
  const char separator = form == NumberForm::Number ? regional::kInvariantForm.separator : regional::kDecimalSeparator;
  const bool plain = exponent >= -4;
  if (plain && exponent < 0) {
    *out++ = '0';
    *out++ = separator;
    out = std::fill_n(out, -exponent - 1, '0');
  }
  // The digits that stand before the separator, when it stands among them; past the last
  // digit otherwise.
  const int lead = !plain ? 1 : exponent >= 0 ? exponent + 1 : 0;
  const int gap = lead > 0 ? lead : 15;
  writeFifteenDigits(rounded, out, gap);
  int count = 15;
  while (count > 1 && out[count - 1 + (count - 1 >= gap ? 1 : 0)] == '0') --count;
  if (count > gap) {
    out[gap] = separator;
    out += count + 1;
  } else {
    out += std::max(count, lead);
  }
  if (!plain) {
    *out++ = 'E';
    *out++ = '-';
    if (exponent > -10) *out++ = '0';
    out = std::to_chars(out, buffer.data() + buffer.size(), -exponent).ptr;
  }
  text = {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
  if (readBack) {
    const int scale = exponent - 14;
    *readBack = scale >= -22 ? exactProduct(value < 0, static_cast<std::int64_t>(rounded), scale)
                             : numericValue(trimmed(text), scanNumeric(trimmed(text), true));
  }
  return true;
}

}  // namespace

// The rounding is the platform's, shared with every program that shows a number in the regional
// setting, and so is the writing of what is neither whole nor between 10^-8 and 10^15; the
// read-back of the value is the evaluator's own.
std::string_view formatNumber(double value, NumberForm form, NumberBuffer& buffer, double* readBack) {
  if (const double magnitude = std::fabs(value); magnitude < kWholeLimit) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) {
      // A negative zero is written and read as zero.
      if (readBack) *readBack = value < 0 ? -magnitude : magnitude;
      return formatWhole(value, whole, form, buffer);
    }
    if (std::string_view text; formatFraction(value, form, buffer, readBack, text)) return text;
  }
  regional::RoundedNumber r;
  if (!regional::roundNumber(value, regional::Precision::Double, r)) throw Error(ErrorKind::Overflow);
  const std::string_view text =
      regional::writeNumber(r, form == NumberForm::Number ? regional::kInvariantForm : regional::kRegionalForm, buffer);
  if (readBack) {
    // The digits times a power of ten, both exact: the same rounding as reading the text, which
    // stands for the same number.
    if (r.exact) {
      *readBack = exactProduct(r.negative, static_cast<std::int64_t>(r.integer), r.scale);
    } else {
      const std::string_view t = trimmed(text);
      *readBack = numericValue(t, scanNumeric(t, true));
    }
  }
  return text;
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

// The digits of the parts of a numeric text, where its scan says they lie.
struct NumericParts {
  std::string_view integer;
  std::string_view fraction;
  std::string_view exponent;
  bool exponentNegative = false;
};

NumericParts partsOf(std::string_view text, const NumericScan& scan) {
  NumericParts parts;
  const std::size_t integerBegin = text[0] == '+' || text[0] == '-' ? 1 : 0;
  parts.integer = text.substr(integerBegin, scan.integerEnd - integerBegin);
  if (scan.fractionEnd > scan.integerEnd) {
    parts.fraction = text.substr(scan.integerEnd + 1, scan.fractionEnd - scan.integerEnd - 1);
  }
  if (scan.fractionEnd < scan.length) {
    std::size_t at = scan.fractionEnd + 1;
    if (text[at] == '+' || text[at] == '-') parts.exponentNegative = text[at++] == '-';
    parts.exponent = text.substr(at, scan.length - at);
  }
  return parts;
}

// The decimal exponent of the first significant digit, far beyond the double range for a
// saturated exponent.
std::int64_t leadingExponent(const NumericParts& parts, const NumericScan& scan) {
  const std::int64_t exponent = scan.scale + static_cast<std::int64_t>(parts.fraction.size());
  if (const auto first = parts.integer.find_first_not_of('0'); first != std::string_view::npos) {
    return exponent + static_cast<std::int64_t>(parts.integer.size() - first) - 1;
  }
  return exponent - static_cast<std::int64_t>(parts.fraction.find_first_not_of('0')) - 1;
}

}  // namespace

double numericValueBeyondExactProduct(std::string_view text, const NumericScan& scan) {
  const double zero = scan.negative ? -0.0 : 0.0;
  const NumericParts parts = partsOf(text, scan);
  // The same number in the form from_chars reads: a point, a leading 0, no "+".
  const std::size_t size = parts.integer.size() + parts.fraction.size() + parts.exponent.size() + 5;
  char small[64];
  std::string large;
  char* const start = size <= sizeof small ? small : (large.resize(size), large.data());
  char* out = start;
  const auto put = [&](std::string_view piece) { out = std::copy(piece.begin(), piece.end(), out); };
  if (scan.negative) put("-");
  put(parts.integer.empty() ? std::string_view("0") : parts.integer);
  if (!parts.fraction.empty()) {
    put(".");
    put(parts.fraction);
  }
  if (!parts.exponent.empty()) {
    put(parts.exponentNegative ? "e-" : "e");
    put(parts.exponent);
  }
  double value = 0;
  const auto res = std::from_chars(start, out, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    if (leadingExponent(parts, scan) > 0) throw Error(ErrorKind::Overflow);
    return zero;
  }
  return value;
}

bool readNumeric(std::string_view text, double& value) {
  const std::string_view t = trimmed(text);
  const NumericScan scan = scanNumeric(t, false);
  if (scan.length == 0 || scan.length != t.size()) return false;
  value = numericValue(t, scan);
  return true;
}

}  // namespace detail

}  // namespace korvel
