// The tests that tell an operator sign from the sign of a number or of an exponent. Positions
// are 1-based within `text`.
#pragma once

#include <cstdint>
#include <string_view>

#include "text.h"

namespace korvel::detail {

// The operator signs in the order in which traiterOpBinaire tries them.
constexpr std::string_view kOperatorSigns = "+-*/^";

// The rank of an operator sign in kOperatorSigns, or -1.
constexpr int rankOf(char c) noexcept {
  switch (c) {
    case '+': return 0;
    case '-': return 1;
    case '*': return 2;
    case '/': return 3;
    case '^': return 4;
    default: return -1;
  }
}

// The character before `position`, blanks aside, is an operator sign.
inline bool followsOperatorSign(std::string_view text, std::int64_t position) noexcept {
  auto i = static_cast<std::int64_t>(position) - 2;
  while (i >= 0 && text[static_cast<std::size_t>(i)] == kBlank) --i;
  return i >= 0 && isOperatorSign(text[static_cast<std::size_t>(i)]);
}

// A "+" or "-" right after the E of a number in exponent form (1E+20, 1,5e-07), within the first
// `end` characters of the text.
inline bool isExponentSign(std::string_view text, std::int64_t position, std::size_t end) noexcept {
  const auto i = static_cast<std::size_t>(position - 1);
  if (i < 2 || i + 1 >= end) return false;
  const char mark = text[i - 1];
  const char before = text[i - 2];
  return (mark == 'E' || mark == 'e') && (isDigit(before) || before == ',' || before == '.') && isDigit(text[i + 1]);
}

}  // namespace korvel::detail
