// Text primitives of the evaluator: 1-based positions, blank-only trimming, and extractions that
// clamp to the text (a text rewritten by a sink under a stage's feet is read, never overrun).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvel/error.h"

namespace korvel::detail {

constexpr char kBlank = ' ';

constexpr bool isOperatorSign(char c) noexcept { return c == '+' || c == '-' || c == '*' || c == '/' || c == '^'; }

constexpr bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// A set of bytes, tested in one load: scanning a short text for any of a few characters costs
// less than a library search per character.
class CharSet {
public:
  constexpr explicit CharSet(std::string_view members) {
    for (const char c : members) bits_[static_cast<unsigned char>(c) >> 6] |= std::uint64_t{1} << (c & 63);
  }
  constexpr bool contains(char c) const noexcept { return (bits_[static_cast<unsigned char>(c) >> 6] >> (c & 63)) & 1; }
  bool anyIn(std::string_view text) const noexcept {
    for (const char c : text) {
      if (contains(c)) return true;
    }
    return false;
  }

private:
  std::uint64_t bits_[4] = {0, 0, 0, 0};
};

// The characters that a stage may write into a text, or bring side by side by removing what
// stood between them: those of number texts and regional number texts, blanks, and the operator
// signs beside a pair of minus signs that is resolved.
inline constexpr CharSet kWrittenByStages("0123456789,.Ee+-*/^ ");

// The first run of characters of `name` that no stage writes (empty when there is none): two such
// characters stand side by side in a rewritten text only where they did in the text it came from,
// so a name occurs in a text rewritten from another only where that one holds this part.
inline std::string_view firstWordPart(std::string_view name) noexcept {
  std::size_t first = 0;
  while (first < name.size() && kWrittenByStages.contains(name[first])) ++first;
  std::size_t last = first;
  while (last < name.size() && !kWrittenByStages.contains(name[last])) ++last;
  return name.substr(first, last - first);
}

constexpr bool isLetter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name of letters only, none of them the exponent mark that number texts carry: such a name
// occurs in a text only where the text itself has it.
inline bool isLetterName(std::string_view name) noexcept {
  if (name.empty() || name == "E") return false;
  for (const char c : name) {
    if (!isLetter(c)) return false;
  }
  return true;
}

inline std::string_view trimmed(std::string_view text) noexcept {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == kBlank) ++first;
  while (last > first && text[last - 1] == kBlank) --last;
  return text.substr(first, last - first);
}

inline void trimInPlace(std::string& text) {
  if (!text.empty() && text.front() != kBlank && text.back() != kBlank) return;
  const auto last = text.find_last_not_of(kBlank);
  if (last == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(last + 1);
  text.erase(0, text.find_first_not_of(kBlank));
}

inline std::string trimCopy(std::string_view text) { return std::string(trimmed(text)); }

// The first `count` characters; a negative count is an invalid argument.
inline std::string_view leftOf(std::string_view text, std::int64_t count) {
  if (count < 0) throw Error(ErrorKind::InvalidArgument);
  return text.substr(0, static_cast<std::size_t>(count) < text.size() ? static_cast<std::size_t>(count) : text.size());
}

// From the 1-based position `start` to the end; empty when `start` lies beyond the text.
inline std::string_view midOf(std::string_view text, std::int64_t start) {
  if (start < 1) throw Error(ErrorKind::InvalidArgument);
  const auto from = static_cast<std::size_t>(start - 1);
  return from >= text.size() ? std::string_view{} : text.substr(from);
}

// `count` characters from the 1-based position `start`; a negative count is an invalid argument.
inline std::string_view midOf(std::string_view text, std::int64_t start, std::int64_t count) {
  if (count < 0) throw Error(ErrorKind::InvalidArgument);
  const auto rest = midOf(text, start);
  return rest.substr(0, static_cast<std::size_t>(count) < rest.size() ? static_cast<std::size_t>(count) : rest.size());
}

// 1-based position of the first occurrence of `what` at or after `start`; 0 when absent or when
// `start` lies beyond the text. An empty `what` is found at `start`.
inline std::int64_t positionOf(std::string_view text, std::string_view what, std::int64_t start = 1) {
  if (start < 1) throw Error(ErrorKind::InvalidArgument);
  if (static_cast<std::uint64_t>(start) > text.size()) return 0;
  const auto found = text.find(what, static_cast<std::size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

inline std::int64_t positionOf(std::string_view text, char what, std::int64_t start = 1) {
  return positionOf(text, std::string_view(&what, 1), start);
}

// The routines that count in 16-bit signed integers fail with an overflow beyond 32,767.
inline std::int16_t narrow16(std::int64_t value) {
  if (value > INT16_MAX || value < INT16_MIN) throw Error(ErrorKind::Overflow);
  return static_cast<std::int16_t>(value);
}

// Positions and bounds held in 32-bit signed integers.
inline std::int32_t narrow32(std::int64_t value) {
  if (value > INT32_MAX || value < INT32_MIN) throw Error(ErrorKind::Overflow);
  return static_cast<std::int32_t>(value);
}

// The 0-based span [from, to) of the characters from the 1-based position `first` through `last`,
// clamped to a text of `size` characters.
struct Span {
  std::size_t from;
  std::size_t to;
};

inline Span clampedRange(std::size_t size, std::int64_t first, std::int64_t last) noexcept {
  const auto length = static_cast<std::int64_t>(size);
  const std::int64_t from = std::min(std::max<std::int64_t>(first - 1, 0), length);
  const std::int64_t to = std::max(from, std::min(last, length));
  return {static_cast<std::size_t>(from), static_cast<std::size_t>(to)};
}

// Replaces the characters from the 1-based position `first` through `last` in place: the same
// text as the part before `first`, then `with`, then the part after `last`, each clamped.
inline void replaceRange(std::string& text, std::int64_t first, std::int64_t last, std::string_view with) {
  const Span span = clampedRange(text.size(), first, last);
  text.replace(span.from, span.to - span.from, with);
}

inline std::string concat(std::string_view a, std::string_view b, std::string_view c) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size());
  out.append(a).append(b).append(c);
  return out;
}

}  // namespace korvel::detail
