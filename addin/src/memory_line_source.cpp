/*
 * Keeps a module's lines in a vector, numbered from 1 for callers, beside a running total of their
 * sizes that replaceLine holds to the capacity.
 */
#include "tamrin/memory_line_source.h"

#include <limits>

#include "tamrin/memory_failures.h"

namespace tamrin {

MemoryLineSource::MemoryLineSource(std::vector<std::string> lines, Selection selection, std::size_t capacity)
    : lines_(std::move(lines)), selection_(selection), capacity_(capacity) {
  for (const std::string& line : lines_) size_ += line.size();
}

std::int32_t MemoryLineSource::countOfLines() {
  if (lines_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    memory_failures::tooManyLines();
  }
  return static_cast<std::int32_t>(lines_.size());
}

std::string& MemoryLineSource::at(std::int32_t i) {
  if (i < 1 || static_cast<std::size_t>(i) > lines_.size()) memory_failures::lineOutOfRange();
  return lines_[static_cast<std::size_t>(i) - 1];
}

std::string_view MemoryLineSource::line(std::int32_t i) { return at(i); }

void MemoryLineSource::replaceLine(std::int32_t i, std::string_view text) {
  std::string& line = at(i);
  const std::size_t size = size_ - line.size();
  // Testing the text alone first keeps the unsigned subtraction from wrapping. With capacity 10, 7
  // in the other lines and a text of 4, 7 > 6 fails, before the line or the total has changed.
  if (text.size() > capacity_ || size > capacity_ - text.size()) memory_failures::outOfMemory();
  line.assign(text);
  size_ = size + text.size();
}

}  // namespace tamrin
