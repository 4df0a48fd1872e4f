/*
 * Holds a module's lines in memory, numbered from 1, and keeps a running total of their bytes, so
 * that a replacement which would exceed the capacity fails before any line changes.
 */
#include "tamrin/memory_line_source.h"

#include <limits>

#include "tamrin/failure.h"

namespace tamrin {

// The numbers the environment gives to a line outside the module and to a module too long to
// count with its 32-bit line numbers.
static constexpr std::int32_t kLineOutOfRange = 9;
static constexpr std::int32_t kTooManyLines = 6;
static constexpr std::int32_t kOutOfMemory = 7;

MemoryLineSource::MemoryLineSource(std::vector<std::string> lines, Selection selection, std::size_t capacity)
    : lines_(std::move(lines)), selection_(selection), capacity_(capacity) {
  for (const std::string& line : lines_) size_ += line.size();
}

std::int32_t MemoryLineSource::countOfLines() {
  if (lines_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Failure(kTooManyLines, "Trop de lignes dans le module");
  }
  return static_cast<std::int32_t>(lines_.size());
}

std::string& MemoryLineSource::at(std::int32_t i) {
  if (i < 1 || static_cast<std::size_t>(i) > lines_.size()) {
    throw Failure(kLineOutOfRange, "Numéro de ligne hors du module");
  }
  return lines_[static_cast<std::size_t>(i) - 1];
}

std::string_view MemoryLineSource::line(std::int32_t i) { return at(i); }

void MemoryLineSource::replaceLine(std::int32_t i, std::string_view text) {
  std::string& line = at(i);
  const std::size_t size = size_ - line.size();
  // Subtracting avoids an overflowing sum. With capacity 10, a total of 8 and an old line of 3, 5
  // bytes remain: a text of 5 fits, one of 6 throws.
  if (text.size() > capacity_ || size > capacity_ - text.size()) {
    throw Failure(kOutOfMemory, "Mémoire insuffisante");
  }
  // The total changes only after the assignment, so it stays true if that throws.
  line.assign(text);
  size_ = size + text.size();
}

}  // namespace tamrin
