#include "packed_line_source.h"

#include <limits>
#include <stdexcept>

#include "tamrin/memory_failures.h"

namespace tamrin::cli {

PackedLineSource::PackedLineSource(const environment::PackedLines& lines, Selection selection, std::size_t capacity)
    : read_(lines), selection_(selection), capacity_(capacity), size_(lines.bytes()) {
  written_.reserve(lines.size(), lines.bytes());
}

environment::PackedLines PackedLineSource::takeLines() {
  keepUpTo(read_.size());
  size_ = 0;
  return std::move(written_);
}

std::int32_t PackedLineSource::countOfLines() {
  if (read_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    memory_failures::tooManyLines();
  }
  return static_cast<std::int32_t>(read_.size());
}

std::size_t PackedLineSource::indexOf(std::int32_t i) const {
  if (i < 1 || static_cast<std::size_t>(i) > read_.size()) memory_failures::lineOutOfRange();
  return static_cast<std::size_t>(i) - 1;
}

std::string_view PackedLineSource::line(std::int32_t i) {
  const std::size_t index = indexOf(i);
  return index < written_.size() ? written_[index] : read_[index];
}

void PackedLineSource::replaceLine(std::int32_t i, std::string_view text) {
  const std::size_t index = indexOf(i);
  if (index < written_.size()) throw std::logic_error("packed lines are replaced in increasing order");
  const std::size_t size = size_ - read_[index].size();
  if (text.size() > capacity_ || size > capacity_ - text.size()) memory_failures::outOfMemory();
  keepUpTo(index);
  written_.push_back(text);
  size_ = size + text.size();
}

void PackedLineSource::keepUpTo(std::size_t index) {
  for (std::size_t kept = written_.size(); kept < index; ++kept) written_.push_back(read_[kept]);
}

}  // namespace tamrin::cli
