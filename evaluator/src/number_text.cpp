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

}  // namespace

// The rounding and the writing are the platform's, shared with every program that shows a
// number in the regional setting; the read-back of the value is the evaluator's own.
std::string_view formatNumber(double value, NumberForm form, NumberBuffer& buffer, double* readBack) {
  if (const double magnitude = std::fabs(value); magnitude < kWholeLimit) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) {
      // A negative zero is written and read as zero.
      if (readBack) *readBack = value < 0 ? -magnitude : magnitude;
      return formatWhole(value, whole, form, buffer);
    }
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
