// What each byte of a working text is to the readers of the grammar: one table, read by the
// stages and by the one-pass evaluation alike. A byte may be of several classes (an "E" is a
// letter, an exponent mark and written by the stages).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "builtins.h"

namespace korvel::detail {

using CharClasses = std::uint16_t;

namespace char_class {
inline constexpr CharClasses kDigit = 1U << 0;
inline constexpr CharClasses kLetter = 1U << 1;
inline constexpr CharClasses kSpace = 1U << 2;
inline constexpr CharClasses kPoint = 1U << 3;  // "."
inline constexpr CharClasses kComma = 1U << 4;  // ","
// "+" and "-": an operation, or the sign of a number or of an exponent.
inline constexpr CharClasses kSign = 1U << 5;
// "*", "/" and "^": always an operation.
inline constexpr CharClasses kStrongOperator = 1U << 6;
inline constexpr CharClasses kOpen = 1U << 7;
inline constexpr CharClasses kClose = 1U << 8;
// "E" and "e", the mark of a number in exponent form.
inline constexpr CharClasses kExponentMark = 1U << 9;
// The first letter of a built-in name (builtins.h).
inline constexpr CharClasses kBuiltinInitial = 1U << 10;
// The characters that a stage may write into a text (see kWrittenByStages in text.h).
inline constexpr CharClasses kWritten = 1U << 11;
// "-", whose pairs TraiterMoinsUnaire resolves (also a kSign).
inline constexpr CharClasses kMinus = 1U << 12;

inline constexpr CharClasses kOperator = kSign | kStrongOperator;
}  // namespace char_class

inline constexpr auto kCharClassTable = [] {
  using namespace char_class;
  std::array<CharClasses, 256> table{};
  const auto mark = [&](std::string_view members, CharClasses classes) {
    for (const char c : members) table[static_cast<unsigned char>(c)] |= classes;
  };
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<char>(c);
    if (isDigit(byte)) table[static_cast<std::size_t>(c)] |= kDigit;
    if (isLetter(byte)) table[static_cast<std::size_t>(c)] |= kLetter;
    if (kWrittenByStages.contains(byte)) table[static_cast<std::size_t>(c)] |= kWritten;
    if (kBuiltinInitials.contains(byte)) table[static_cast<std::size_t>(c)] |= kBuiltinInitial;
  }
  mark(" ", kSpace);
  mark(".", kPoint);
  mark(",", kComma);
  mark("+-", kSign);
  mark("-", kMinus);
  mark("*/^", kStrongOperator);
  mark("(", kOpen);
  mark(")", kClose);
  mark("Ee", kExponentMark);
  return table;
}();

constexpr CharClasses classesOf(char c) noexcept { return kCharClassTable[static_cast<unsigned char>(c)]; }

inline constexpr CharClasses kEveryClass = (char_class::kMinus << 1) - 1;

// The union of the classes of the text's bytes: one walk says whether it holds a group, a point,
// a letter, an operator sign. Four bytes at a time, until every class is in (a loop that may stop
// is not vectorised into table gathers, which cost more than a short walk).
constexpr CharClasses classesIn(std::string_view text) noexcept {
  CharClasses all = 0;
  std::size_t i = 0;
  for (; i + 4 <= text.size() && all != kEveryClass; i += 4) {
    all |= static_cast<CharClasses>(classesOf(text[i]) | classesOf(text[i + 1]) | classesOf(text[i + 2]) |
                                    classesOf(text[i + 3]));
  }
  for (; i < text.size(); ++i) all |= classesOf(text[i]);
  return all;
}

// The index of the first byte at or after `from` that has one of `classes`, or npos.
constexpr std::size_t firstOf(std::string_view text, CharClasses classes, std::size_t from) noexcept {
  for (std::size_t i = from; i < text.size(); ++i) {
    if ((classesOf(text[i]) & classes) != 0) return i;
  }
  return std::string_view::npos;
}

}  // namespace korvel::detail
