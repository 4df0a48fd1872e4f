// What a re-indentation leaves of a code line, and the blanks around a piece of one: the one
// rule that the re-indentation writes lines by and that module files compare lines by, so that
// a line is known as re-indented wherever it is looked at. The C++ standard library only.
#pragma once

#include <cstddef>
#include <string_view>

namespace line_blanks {

inline bool isBlankOrTab(char c) noexcept { return c == ' ' || c == '\t'; }

// A line's indentation is all of its leading blanks and tabs, so that a re-indentation's own
// output reads back as the text it wrote; at the other end only blanks go.
inline std::string_view trimIndentation(std::string_view line) noexcept {
  // Plain loops: looking for either of two characters, the library calls memchr per character.
  std::size_t begin = 0;
  while (begin < line.size() && isBlankOrTab(line[begin])) ++begin;
  std::size_t end = line.size();
  while (end > begin && line[end - 1] == ' ') --end;
  return line.substr(begin, end - begin);
}

// `text` without its leading and trailing blanks (tabs stay).
inline std::string_view trimBlanks(std::string_view text) noexcept {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

}  // namespace line_blanks
