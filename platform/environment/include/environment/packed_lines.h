// Lines one after another in one buffer, each found by where it starts: four bytes a line beside
// their text, for modules of millions of lines, where a string apiece would take many times more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace environment {

class PackedLines {
public:
  PackedLines() = default;
  // Moved, never copied: a module's lines are too many to copy by accident. The lines moved
  // from are left empty.
  PackedLines(PackedLines&& other) noexcept;
  PackedLines& operator=(PackedLines&& other) noexcept;
  ~PackedLines() = default;
  PackedLines(const PackedLines&) = delete;
  PackedLines& operator=(const PackedLines&) = delete;

  // Room for this many lines and bytes in all, in one allocation.
  void reserve(std::size_t lines, std::size_t bytes);
  // Throws std::logic_error while a rewrite is under way.
  void push_back(std::string_view line);

  // Rewriting in place, line after line from the first, as a re-indentation does: the new text
  // of the next line goes right after the lines rewritten before it, so that the lines never
  // need a second buffer. False, with nothing changed, when it would reach into the line after
  // it, or when the lines pass 4 GiB. The text may be a view of the line that it replaces. Once
  // the last line is rewritten, the next rewrite starts again from the first.
  bool rewriteNext(std::string_view text);
  // The lines rewritten so far; those after them read as they were.
  std::size_t rewritten() const { return rewritten_; }

  std::size_t size() const { return lines_; }
  // The bytes of all the lines together (while a rewrite is under way, the room that they hold).
  std::size_t bytes() const { return bytes_; }
  std::string_view operator[](std::size_t index) const;

private:
  std::size_t start(std::size_t index) const;
  char* text() const;
  // Moves the lines to a block of this room.
  void regrow(std::size_t lineRoom, std::size_t textRoom);

  // Where each line starts, modulo 4 GiB, in the first `lineRoom_` words; the text after them.
  std::unique_ptr<std::uint32_t[]> block_;
  std::size_t lineRoom_ = 0;
  std::size_t textRoom_ = 0;
  std::size_t lines_ = 0;
  std::size_t bytes_ = 0;
  // For each further 4 GiB, the first line beyond it.
  std::vector<std::size_t> wraps_;
  // While a rewrite is under way: where the last line rewritten ends.
  std::size_t rewritten_ = 0;
  std::size_t rewrittenEnd_ = 0;
};

}  // namespace environment
