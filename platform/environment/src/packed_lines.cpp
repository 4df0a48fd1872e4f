#include "environment/packed_lines.h"

#include <algorithm>
#include <stdexcept>

namespace environment {

void PackedLines::reserve(std::size_t lines, std::size_t bytes) {
  starts_.reserve(lines);
  text_.reserve(bytes);
}

void PackedLines::push_back(std::string_view line) {
  if (rewritten_ != 0) throw std::logic_error("packed lines take no line while they are rewritten");
  const std::size_t start = text_.size();
  // A line may pass more than one 4 GiB mark: each gets it as the first line beyond.
  while ((start >> 32) > wraps_.size()) wraps_.push_back(starts_.size());
  starts_.push_back(static_cast<std::uint32_t>(start));
  text_.append(line);
}

bool PackedLines::rewriteNext(std::string_view text) {
  const std::size_t index = rewritten_;
  if (index >= starts_.size()) throw std::logic_error("packed lines rewritten beyond the last");
  // Rewritten lines start no later than they did, so below 4 GiB their starts stay exact.
  if (!wraps_.empty()) return false;
  const std::size_t begin = index == 0 ? 0 : rewrittenEnd_;
  const bool last = index + 1 == starts_.size();
  const std::size_t room = (last ? text_.size() : starts_[index + 1]) - begin;
  if (text.size() <= room) {
    // Moved within the buffer, the line itself among what it may overlap.
    std::char_traits<char>::move(text_.data() + begin, text.data(), text.size());
  } else if (last) {
    text_.resize(begin);
    text_.append(text);
  } else {
    return false;
  }
  starts_[index] = static_cast<std::uint32_t>(begin);
  rewrittenEnd_ = begin + text.size();
  rewritten_ = index + 1;
  if (last) {
    text_.resize(rewrittenEnd_);
    rewritten_ = 0;
    rewrittenEnd_ = 0;
  }
  return true;
}

std::size_t PackedLines::start(std::size_t index) const {
  const std::size_t marks =
      wraps_.empty() ? 0
                     : static_cast<std::size_t>(std::upper_bound(wraps_.begin(), wraps_.end(), index) - wraps_.begin());
  return starts_[index] + (marks << 32);
}

std::string_view PackedLines::operator[](std::size_t index) const {
  const std::size_t begin = start(index);
  const std::size_t end = index + 1 == rewritten_ ? rewrittenEnd_
                          : index + 1 < size()    ? start(index + 1)
                                                  : text_.size();
  return std::string_view(text_).substr(begin, end - begin);
}

}  // namespace environment
