/*
 * Gives out a module's lines by number and takes replacements from top to bottom, keeping a single
 * set of lines as long as the new text fits into it. The first written_ lines are final;
 * replaceLine() carries the untouched lines before its own over, then writes the new text, and
 * takeLines() carries over the rest and hands out the result. When the lines' own room runs out,
 * writing moves for good to a second set, copy_.
 */
#include "packed_line_source.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "tamrin/memory_failures.h"

namespace tamrin::cli {

// size_ is taken from the member, as the parameter has been moved from by then.
PackedLineSource::PackedLineSource(environment::PackedLines lines, Selection selection, std::size_t capacity)
    : lines_(std::move(lines)), selection_(selection), capacity_(capacity), size_(lines_.bytes()) {}

environment::PackedLines PackedLineSource::takeLines() {
  keepUpTo(lines_.size());
  size_ = 0;
  written_ = 0;
  if (!copied_) return std::move(lines_);
  lines_ = {};
  return std::move(copy_);
}

std::int32_t PackedLineSource::countOfLines() {
  if (lines_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    memory_failures::tooManyLines();
  }
  return static_cast<std::int32_t>(lines_.size());
}

// Line numbers start at 1, so 0 and negative numbers are refused before the cast could turn them
// into huge indexes.
std::size_t PackedLineSource::indexOf(std::int32_t i) const {
  if (i < 1 || static_cast<std::size_t>(i) > lines_.size()) memory_failures::lineOutOfRange();
  return static_cast<std::size_t>(i) - 1;
}

std::string_view PackedLineSource::line(std::int32_t i) {
  const std::size_t index = indexOf(i);
  // Once there is a copy, final lines are read from it and later ones still from lines_.
  return copied_ && index < written_ ? copy_[index] : lines_[index];
}

void PackedLineSource::replaceLine(std::int32_t i, std::string_view text) {
  const std::size_t index = indexOf(i);
  if (index < written_) throw std::logic_error("packed lines are replaced in increasing order");
  const std::size_t size = size_ - lines_[index].size();
  // Compared by subtraction, so that no sum can overflow; the first test keeps capacity_ -
  // text.size() from wrapping. With capacity 100, size 90 and an old line of 10, a text of 20 fits
  // and 21 does not.
  if (text.size() > capacity_ || size > capacity_ - text.size()) memory_failures::outOfMemory();
  keepUpTo(index);
  write(text);
  size_ = size + text.size();
}

void PackedLineSource::keepUpTo(std::size_t index) {
  while (written_ < index) write(lines_[written_]);
}

void PackedLineSource::write(std::string_view text) {
  if (!copied_ && !lines_.rewriteNext(text)) {
    copied_ = true;
    // Lines that outgrow their room are likely to go on growing: room for as much again, of which
    // only the pages written to are ever taken.
    copy_.reserve(lines_.size(), 2 * lines_.bytes() + text.size());
    // The lines already rewritten in place go first, so that indexes in the copy match; the text
    // that found no room follows below.
    for (std::size_t kept = 0; kept < written_; ++kept) copy_.push_back(lines_[kept]);
  }
  if (copied_) copy_.push_back(text);
  ++written_;
}

}  // namespace tamrin::cli
