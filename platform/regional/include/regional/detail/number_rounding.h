// The rounding and writing of number texts, inline: an evaluator formats a number for every
// value it writes into its working text, where a call per step costs as much as the step.
// Included by regional/number_text.h; not for direct use.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace regional::detail {

__extension__ using Wide = unsigned __int128;

inline constexpr auto kWidePowers = [] {
  std::array<Wide, 23> powers{};
  Wide power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

constexpr int digitsOf(Precision precision) noexcept { return static_cast<int>(precision); }

// The N decimal digits of a number below 10^N, leading zeros included, two at a time from the
// right; eight at a time fit 32 bits, where the divisions are cheaper.
template <int N>
void writeDigits(std::uint64_t value, char* out) noexcept {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const auto writePairs = [&](std::uint32_t part, int last, int pairs) {
    for (int i = last - 1; pairs > 0; i -= 2, --pairs) {
      const auto at = static_cast<std::size_t>(part % 100) * 2;
      part /= 100;
      out[i] = kPairs[at];
      out[i + 1] = kPairs[at + 1];
    }
    return part;
  };
  std::uint32_t high;
  if constexpr (N > 8) {
    writePairs(static_cast<std::uint32_t>(value % 100'000'000), N - 1, 4);
    high = writePairs(static_cast<std::uint32_t>(value / 100'000'000), N - 9, (N - 8) / 2);
  } else {
    high = writePairs(static_cast<std::uint32_t>(value), N - 1, N / 2);
  }
  if constexpr (N % 2 == 1) out[0] = static_cast<char>('0' + high);
}

// m x 10^(N-1-e) / 2^shift in 128 bits, rounded half to even, walked from the decimal exponent
// `e` until it has N digits.
template <int N>
bool walkDigits(std::uint64_t m, int shift, int e, std::uint64_t& digits, int& exponent) noexcept {
  constexpr Wide low = kWidePowers[N - 1];
  constexpr Wide high = kWidePowers[N];
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int p = N - 1 - e;
    if (p < 0 || p > 22) return false;
    const Wide scaled = Wide{m} * kWidePowers[static_cast<std::size_t>(p)];
    Wide q = scaled >> shift;
    const Wide rest = scaled - (q << shift);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    if (q >= high) {
      ++e;
    } else if (q < low) {
      --e;
    } else {
      digits = static_cast<std::uint64_t>(q);
      exponent = e;
      return true;
    }
  }
  return false;
}

// The N significant digits of a magnitude in [1e-8, 10^N) from its exact binary value
// m / 2^shift, rounded as the standard conversion rounds. False outside that range.
template <int N>
bool exactDigits(double magnitude, std::uint64_t& digits, int& exponent) noexcept {
  if (!(magnitude >= 1e-8 && magnitude < static_cast<double>(kWidePowers[N]))) return false;
  // A normal double: m = the 52 stored bits and the implicit one, magnitude = m x 2^(binary-53).
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int binary = static_cast<int>(bits >> 52) - 1022;
  const int shift = 53 - binary;
  // The magnitude lies in [2^(binary-1), 2^binary): floor((binary-1) log10 2), in fixed point, is
  // its decimal exponent or one below it. Starting from below, the walk only ever goes up, so a
  // value just below a power of ten keeps its last digit instead of being rounded at the next
  // exponent's scale.
  return walkDigits<N>(m, shift, std::max(((binary - 1) * 78913) >> 18, -8), digits, exponent);
}

template <int N>
void roundFinite(double value, RoundedNumber& r) noexcept {
  r.negative = value < 0;
  r.exact = true;
  r.integer = 0;
  r.scale = 0;
  if (value == 0) {
    r.negative = false;
    r.digits[0] = '0';
    r.count = 1;
    r.exponent = 0;
    return;
  }
  const double magnitude = std::fabs(value);
  constexpr auto kLimit = static_cast<double>(kWidePowers[N]);
  // An integer below 10^N has at most N digits: rounding keeps it whole.
  if (magnitude < kLimit && static_cast<double>(static_cast<std::uint64_t>(magnitude)) == magnitude) {
    r.integer = static_cast<std::uint64_t>(magnitude);
    const char* end = std::to_chars(r.digits, r.digits + sizeof r.digits, r.integer).ptr;
    r.count = static_cast<int>(end - r.digits);
    r.exponent = r.count - 1;
  } else if (exactDigits<N>(magnitude, r.integer, r.exponent)) {
    writeDigits<N>(r.integer, r.digits);
    r.count = N;
    r.scale = r.exponent - (N - 1);
    r.exact = r.scale >= -22 && r.scale <= 22;
  } else {
    r.exact = false;
    char buf[40];  // d.ddddddddddddddE+ddd
    const char* end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, N - 1).ptr;
    r.digits[0] = buf[0];
    std::copy(buf + 2, buf + 1 + N, r.digits + 1);
    r.count = N;
    const char* e = buf + 1 + N;
    std::from_chars(e + 1 + (e[1] == '+'), end, r.exponent);
  }
  while (r.count > 1 && r.digits[r.count - 1] == '0') --r.count;
}

}  // namespace regional::detail

namespace regional {

inline bool roundNumber(double value, Precision precision, RoundedNumber& rounded) noexcept {
  if (!std::isfinite(value)) return false;
  rounded.precision = precision;
  if (precision == Precision::Double) {
    detail::roundFinite<detail::digitsOf(Precision::Double)>(value, rounded);
  } else {
    detail::roundFinite<detail::digitsOf(Precision::Single)>(value, rounded);
  }
  return true;
}

inline std::string_view writeNumber(const RoundedNumber& r, TextForm form, TextBuffer& buffer) noexcept {
  char* out = buffer.data();
  if (r.negative) {
    *out++ = '-';
  } else if (form.blankBeforeNonNegative) {
    *out++ = ' ';
  }
  const auto put = [&](const char* from, int count) { out = std::copy(from, from + count, out); };
  const auto zeros = [&](int count) { out = std::fill_n(out, count, '0'); };
  if (r.exponent >= -4 && r.exponent < detail::digitsOf(r.precision)) {
    if (r.exponent < 0) {
      *out++ = '0';
      *out++ = form.separator;
      zeros(-r.exponent - 1);
      put(r.digits, r.count);
    } else if (r.count <= r.exponent + 1) {
      put(r.digits, r.count);
      zeros(r.exponent + 1 - r.count);
    } else {
      put(r.digits, r.exponent + 1);
      *out++ = form.separator;
      put(r.digits + r.exponent + 1, r.count - r.exponent - 1);
    }
  } else {
    *out++ = r.digits[0];
    if (r.count > 1) {
      *out++ = form.separator;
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

}  // namespace regional
