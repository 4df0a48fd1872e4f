// An open document's text (UTF-8) with its lines as the protocol counts them: "\n", "\r\n" and
// "\r" each end a line. Positions convert to byte offsets and back in a chosen encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "position_encoding.h"

namespace tamrin::lsp {

struct Position {
  std::size_t line;
  std::size_t character;

  friend bool operator==(const Position&, const Position&) = default;
};

class TextDocument {
public:
  // The most bytes a text may hold: the starts of its lines are kept in 32 bits, so that a text of
  // millions of short lines costs four bytes a line beside its own.
  static constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

  // A text of kMaxBytes at most.
  explicit TextDocument(std::string text);

  const std::string& text() const { return text_; }
  std::size_t lineCount() const { return lineStarts_.size(); }
  // The line holding the byte at `offset` (the last line for the end of the text).
  std::size_t lineOf(std::size_t offset) const;

  // Where a position lies: a character beyond its line's end is that end, and a line beyond the
  // last is the end of the text.
  std::size_t offsetOf(const Position& position, PositionEncoding encoding) const;

  // Bytes [begin, end) become `replacement`; offsets from offsetOf, begin <= end, and the text
  // then holds kMaxBytes at most.
  void replace(std::size_t begin, std::size_t end, std::string_view replacement);

  // The positions of offsets given in increasing order, each of them starting a character and
  // lying in no line end; found by walking forward from the one before, so that a whole
  // module's edits cost one pass over its text.
  class PositionWalker {
  public:
    PositionWalker(const TextDocument& document, PositionEncoding encoding)
        : document_(document), encoding_(encoding) {}
    Position operator()(std::size_t offset);

  private:
    const TextDocument& document_;
    PositionEncoding encoding_;
    std::size_t line_ = 0;
    std::size_t offset_ = 0;  // the last offset, on line_
    std::size_t units_ = 0;   // its character
  };

private:
  // The text of a line without its line end.
  std::string_view lineText(std::size_t line) const;
  // The starts of the lines after the line ends found in bytes [from, to), appended.
  void findLineStarts(std::size_t from, std::size_t to, std::vector<std::uint32_t>& starts) const;

  std::string text_;
  std::vector<std::uint32_t> lineStarts_;
};

}  // namespace tamrin::lsp
