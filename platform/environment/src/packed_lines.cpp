#include "environment/packed_lines.h"

#include <algorithm>

namespace environment {

void PackedLines::reserve(std::size_t lines, std::size_t bytes) {
  starts_.reserve(lines);
  text_.reserve(bytes);
}

void PackedLines::push_back(std::string_view line) {
  const std::size_t start = text_.size();
  // A line may pass more than one 4 GiB mark: each gets it as the first line beyond.
  while ((start >> 32) > wraps_.size()) wraps_.push_back(starts_.size());
  starts_.push_back(static_cast<std::uint32_t>(start));
  text_.append(line);
}

std::size_t PackedLines::start(std::size_t index) const {
  const std::size_t marks =
      wraps_.empty() ? 0
                     : static_cast<std::size_t>(std::upper_bound(wraps_.begin(), wraps_.end(), index) - wraps_.begin());
  return starts_[index] + (marks << 32);
}

std::string_view PackedLines::operator[](std::size_t index) const {
  const std::size_t begin = start(index);
  const std::size_t end = index + 1 < starts_.size() ? start(index + 1) : text_.size();
  return std::string_view(text_).substr(begin, end - begin);
}

}  // namespace environment
