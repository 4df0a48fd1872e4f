/*
 * Keeps many lines of text in one block of 32-bit words: a start offset for each line, then the
 * characters themselves. Appending regrows the block when either part is full, while rewriting
 * replaces lines in order from the first, within the same block where they fit. Starts hold the
 * low 32 bits alone, and wraps_ records the line at which each further 4 GiB begins. Lines can be
 * read midway through a rewrite, but none can be appended until it has passed the last line.
 */
#include "environment/packed_lines.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace environment {

PackedLines::PackedLines(PackedLines&& other) noexcept { *this = std::move(other); }

PackedLines& PackedLines::operator=(PackedLines&& other) noexcept {
  if (this == &other) return *this;
  block_ = std::move(other.block_);
  lineRoom_ = std::exchange(other.lineRoom_, 0);
  textRoom_ = std::exchange(other.textRoom_, 0);
  lines_ = std::exchange(other.lines_, 0);
  bytes_ = std::exchange(other.bytes_, 0);
  wraps_ = std::move(other.wraps_);
  // A moved-from vector need not be empty, and leftover marks would shift the starts of lines
  // added to other later.
  other.wraps_.clear();
  rewritten_ = std::exchange(other.rewritten_, 0);
  rewrittenEnd_ = std::exchange(other.rewrittenEnd_, 0);
  return *this;
}

char* PackedLines::text() const {
  // The words after the starts hold the text: bytes may stand for any object's.
  return reinterpret_cast<char*>(block_.get() + lineRoom_);
}

// Neither room may be smaller than what is in use. The text is copied apart from the starts
// because its place depends on lineRoom; its room is rounded up to whole words, so 5 bytes take 2.
// Views handed out earlier point into the freed block.
void PackedLines::regrow(std::size_t lineRoom, std::size_t textRoom) {
  auto block = std::make_unique_for_overwrite<std::uint32_t[]>(lineRoom + (textRoom + 3) / 4);
  std::copy_n(block_.get(), lines_, block.get());
  std::char_traits<char>::copy(reinterpret_cast<char*>(block.get() + lineRoom), text(), bytes_);
  block_ = std::move(block);
  lineRoom_ = lineRoom;
  textRoom_ = textRoom;
}

void PackedLines::reserve(std::size_t lines, std::size_t bytes) {
  if (lines > lineRoom_ || bytes > textRoom_) regrow(std::max(lines, lineRoom_), std::max(bytes, textRoom_));
}

void PackedLines::push_back(std::string_view line) {
  if (rewritten_ != 0) throw std::logic_error("packed lines take no line while they are rewritten");
  if (lines_ == lineRoom_ || line.size() > textRoom_ - bytes_) {
    // Only the part that is full grows, at least doubling: with 90 of 100 bytes used, a line of 30
    // makes room for 200.
    regrow(lines_ < lineRoom_ ? lineRoom_ : std::max<std::size_t>(16, 2 * lineRoom_),
           line.size() <= textRoom_ - bytes_ ? textRoom_ : std::max(bytes_ + line.size(), 2 * textRoom_));
  }
  const std::size_t start = bytes_;
  // A line may pass more than one 4 GiB mark: each gets it as the first line beyond.
  while ((start >> 32) > wraps_.size()) wraps_.push_back(lines_);
  block_[lines_] = static_cast<std::uint32_t>(start);
  std::char_traits<char>::copy(text() + start, line.data(), line.size());
  bytes_ += line.size();
  ++lines_;
}

bool PackedLines::rewriteNext(std::string_view text) {
  const std::size_t index = rewritten_;
  if (index >= lines_) throw std::logic_error("packed lines rewritten beyond the last");
  // Rewritten lines start no later than they did, so below 4 GiB their starts stay exact.
  if (!wraps_.empty()) return false;
  const std::size_t begin = index == 0 ? 0 : rewrittenEnd_;
  const bool last = index + 1 == lines_;
  // Any line but the last must end by the old start of the next, whose text is still unread. With
  // starts 0, 10 and 20 and a first line cut to 4 bytes, the second may take 16. A refusal changes
  // nothing.
  if (text.size() > (last ? textRoom_ : block_[index + 1]) - begin) {
    if (!last) return false;
    regrow(lineRoom_, std::max(begin + text.size(), 2 * textRoom_));
  }
  // Moved within the block, the line itself among what it may overlap.
  std::char_traits<char>::move(this->text() + begin, text.data(), text.size());
  block_[index] = static_cast<std::uint32_t>(begin);
  rewrittenEnd_ = begin + text.size();
  rewritten_ = index + 1;
  // Back at zero, lines can be appended again and another rewrite can begin.
  if (last) {
    bytes_ = rewrittenEnd_;
    rewritten_ = 0;
    rewrittenEnd_ = 0;
  }
  return true;
}

std::size_t PackedLines::start(std::size_t index) const {
  const std::size_t marks =
      wraps_.empty() ? 0
                     : static_cast<std::size_t>(std::upper_bound(wraps_.begin(), wraps_.end(), index) - wraps_.begin());
  return block_[index] + (marks << 32);
}

std::string_view PackedLines::operator[](std::size_t index) const {
  const std::size_t begin = start(index);
  // The line rewritten last ends at rewrittenEnd_, since a gap may lie between it and the next
  // line's old start.
  const std::size_t end = index + 1 == rewritten_ ? rewrittenEnd_ : index + 1 < lines_ ? start(index + 1) : bytes_;
  return {text() + begin, end - begin};
}

}  // namespace environment
