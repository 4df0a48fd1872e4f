#include "text_document.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tamrin::lsp {

TextDocument::TextDocument(std::string text) : text_(std::move(text)) {
  // Room for as many lines as the text has line end characters, made once.
  std::size_t ends = 0;
  for (const char c : text_) ends += static_cast<std::size_t>(c == '\n') + static_cast<std::size_t>(c == '\r');
  lineStarts_.reserve(ends + 1);
  lineStarts_.push_back(0);
  findLineStarts(0, text_.size(), lineStarts_);
}

void TextDocument::findLineStarts(std::size_t from, std::size_t to, std::vector<std::uint32_t>& starts) const {
  // The next "\r" and the next "\n" are each looked for with memchr, which goes many bytes at a
  // time; a text without "\r" alone then costs one search per line.
  const char* const data = text_.data();
  const char* const end = data + to;
  const auto next = [&](const char* from, char c) {
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
  };
  const char* cr = next(data + from, '\r');
  const char* lf = next(data + from, '\n');
  while (cr != end || lf != end) {
    const char* lineEnd = std::min(cr, lf);
    if (lineEnd == cr && cr + 1 < data + text_.size() && cr[1] == '\n') ++lineEnd;
    const char* const after = lineEnd + 1;
    starts.push_back(static_cast<std::uint32_t>(after - data));
    if (cr < after) cr = after < end ? next(after, '\r') : end;
    if (lf < after) lf = after < end ? next(after, '\n') : end;
  }
}

std::size_t TextDocument::lineOf(std::size_t offset) const {
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  return static_cast<std::size_t>(std::distance(lineStarts_.begin(), after)) - 1;
}

std::string_view TextDocument::lineText(std::size_t line) const {
  const std::size_t begin = lineStarts_[line];
  std::size_t end = text_.size();
  if (line + 1 < lineStarts_.size()) {
    end = lineStarts_[line + 1] - 1;
    if (text_[end] == '\n' && end > begin && text_[end - 1] == '\r') --end;
  }
  return std::string_view(text_).substr(begin, end - begin);
}

std::size_t TextDocument::offsetOf(const Position& position, PositionEncoding encoding) const {
  if (position.line >= lineStarts_.size()) return text_.size();
  return lineStarts_[position.line] + bytesWithin(lineText(position.line), position.character, encoding);
}

Position TextDocument::PositionWalker::operator()(std::size_t offset) {
  const std::vector<std::uint32_t>& starts = document_.lineStarts_;
  if (line_ + 1 < starts.size() && starts[line_ + 1] <= offset) {
    while (line_ + 1 < starts.size() && starts[line_ + 1] <= offset) ++line_;
    offset_ = starts[line_];
    units_ = 0;
  }
  units_ += unitsIn(std::string_view(document_.text_).substr(offset_, offset - offset_), encoding_);
  offset_ = offset;
  return {line_, units_};
}

void TextDocument::replace(std::size_t begin, std::size_t end, std::string_view replacement) {
  // Only the lines from the one before `begin` (whose "\r" may meet a "\n" put in at the start of
  // the next) to the one holding `end` (whose line end the replacement may join) are found again;
  // the later ones move by the change in length.
  const std::size_t first = lineOf(begin);
  const std::size_t kept = first > 0 ? first - 1 : 0;
  const std::size_t last = lineOf(end);
  const bool lastLine = last + 1 == lineStarts_.size();
  const std::size_t oldEnd = lastLine ? text_.size() : lineStarts_[last + 1];
  text_.replace(begin, end - begin, replacement);
  const std::size_t newEnd = oldEnd - (end - begin) + replacement.size();

  std::vector<std::uint32_t> found;
  findLineStarts(lineStarts_[kept], newEnd, found);
  // The line end found last ends where the old line end of `last` did, and the line after it
  // starts there, as it stays in the part that moves.
  if (!lastLine && !found.empty()) found.pop_back();
  for (std::size_t i = last + 1; i < lineStarts_.size(); ++i) {
    lineStarts_[i] = static_cast<std::uint32_t>(lineStarts_[i] - oldEnd + newEnd);
  }
  lineStarts_.erase(lineStarts_.begin() + static_cast<std::ptrdiff_t>(kept) + 1,
                    lineStarts_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  lineStarts_.insert(lineStarts_.begin() + static_cast<std::ptrdiff_t>(kept) + 1, found.begin(), found.end());
}

}  // namespace tamrin::lsp
