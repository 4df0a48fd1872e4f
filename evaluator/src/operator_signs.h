// The operator signs, their ranks, and the one rule that tells an operation from the sign of a
// number or of an exponent, read by the operator stage and by the one-pass evaluation alike.
// Positions are 1-based within `text`, indexes 0-based.
#pragma once

#include <cstdint>
#include <string_view>

#include "char_classes.h"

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
  while (i >= 0 && (classesOf(text[static_cast<std::size_t>(i)]) & char_class::kSpace) != 0) --i;
  return i >= 0 && (classesOf(text[static_cast<std::size_t>(i)]) & char_class::kOperator) != 0;
}

// A "+" or "-" right after the E of a number in exponent form (1E+20, 1,5e-07), within the first
// `end` characters of the text.
inline bool isExponentSign(std::string_view text, std::int64_t position, std::size_t end) noexcept {
  using namespace char_class;
  const auto i = static_cast<std::size_t>(position - 1);
  if (i < 2 || i + 1 >= end) return false;
  return (classesOf(text[i - 1]) & kExponentMark) != 0 && (classesOf(text[i - 2]) & (kDigit | kComma | kPoint)) != 0 &&
         (classesOf(text[i + 1]) & kDigit) != 0;
}

// Whether the "+" or "-" at index `i` of a level's text is an operation: not the sign of an
// exponent, and not the sign of a number, which a "-" is at the start of the level and either
// sign is after another operator sign, blanks aside. A "+" at the start splits off an empty left
// side.
inline bool splitsAt(std::string_view level, std::size_t i) noexcept {
  const auto position = static_cast<std::int64_t>(i) + 1;
  if (isExponentSign(level, position, level.size())) return false;
  if (level[i] == '-' && i == 0) return false;
  return !followsOperatorSign(level, position);
}

}  // namespace korvel::detail
