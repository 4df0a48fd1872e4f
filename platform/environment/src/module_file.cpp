#include "environment/module_file.h"

#include <algorithm>
#include <stdexcept>

namespace environment {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

bool opensBlock(std::string_view line) {
  const std::string_view t = trimBlanks(line);
  return t == "Begin" || t == "BEGIN" || t.starts_with("Begin ");
}

bool closesBlock(std::string_view line) {
  const std::string_view t = trimBlanks(line);
  return t == "End" || t == "END";
}

// Tells, line after line from the top, which lines belong to the VERSION header: that line,
// the Object lines right after it, then a Begin ... End block if one opens there (to the end of
// the file when it never closes).
class HeaderReader {
public:
  bool sawBlock() const { return sawBlock_; }

  bool inHeader(std::string_view line) {
    switch (state_) {
      case State::First:
        state_ = line.starts_with("VERSION ") ? State::Objects : State::Done;
        return state_ == State::Objects;
      case State::Objects:
        if (line.starts_with("Object")) return true;
        if (!opensBlock(line)) {
          state_ = State::Done;
          return false;
        }
        state_ = State::Block;
        sawBlock_ = true;
        depth_ = 1;
        return true;
      case State::Block:
        if (opensBlock(line)) {
          ++depth_;
        } else if (closesBlock(line) && --depth_ == 0) {
          state_ = State::Done;
        }
        return true;
      case State::Done:
        break;
    }
    return false;
  }

private:
  enum class State { First, Objects, Block, Done };
  State state_ = State::First;
  bool sawBlock_ = false;
  std::size_t depth_ = 0;
};

}  // namespace

ModuleFile ModuleFile::read(std::string_view bytes) {
  ModuleFile file;
  if (bytes.starts_with(kByteOrderMark)) {
    file.byteOrderMark_ = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  file.ends_.reserve(lines);
  file.code_.reserve(lines);
  HeaderReader header;
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    std::string_view text = bytes.substr(0, lf);
    LineEnd end = LineEnd::None;
    if (lf != std::string_view::npos) {
      end = text.ends_with('\r') ? LineEnd::CrLf : LineEnd::Lf;
      if (end == LineEnd::CrLf) text.remove_suffix(1);
      bytes.remove_prefix(lf + 1);
    } else {
      bytes = {};
    }
    const std::size_t position = file.ends_.size();
    file.ends_.push_back(end);
    const bool inHeader = header.inHeader(text);
    if (inHeader) file.headerLength_ = position + 1;
    if (inHeader || text.starts_with("Attribute ")) {
      file.hidden_.push_back({position, std::string(text)});
    } else {
      file.code_.emplace_back(text);
    }
  }
  if (file.headerLength_ > 0) {
    file.headerEnd_ = header.sawBlock() ? HeaderEnd::AfterBlock : HeaderEnd::AfterObjects;
  }
  return file;
}

std::string ModuleFile::write() const {
  if (code_.size() != ends_.size() - hidden_.size()) {
    throw std::logic_error("a module file is written with its code lines in place");
  }
  std::size_t size = byteOrderMark_ ? kByteOrderMark.size() : 0;
  for (const std::string& line : code_) size += line.size() + 2;
  for (const HiddenLine& line : hidden_) size += line.text.size() + 2;
  std::string bytes;
  bytes.reserve(size);
  if (byteOrderMark_) bytes += kByteOrderMark;
  auto code = code_.begin();
  auto hidden = hidden_.begin();
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    if (hidden != hidden_.end() && hidden->position == i) {
      bytes += (hidden++)->text;
    } else {
      bytes += *code++;
    }
    if (ends_[i] == LineEnd::CrLf) bytes += '\r';
    if (ends_[i] != LineEnd::None) bytes += '\n';
  }
  return bytes;
}

void ModuleFile::setCodeLines(std::vector<std::string> lines) {
  if (lines.size() != ends_.size() - hidden_.size()) {
    throw std::invalid_argument("a module file keeps its number of code lines");
  }
  code_ = std::move(lines);
}

std::size_t ModuleFile::codeLinesBefore(std::size_t position) const {
  const auto hiddenBefore = std::lower_bound(
      hidden_.begin(), hidden_.end(), position,
      [](const HiddenLine& line, std::size_t p) { return line.position < p; });
  return position - static_cast<std::size_t>(hiddenBefore - hidden_.begin());
}

std::size_t ModuleFile::positionOfCodeLine(std::size_t index) const {
  // Hidden line j has position - j code lines before it, a count that never decreases with j:
  // the code line comes after every hidden line with at most `index` code lines before it.
  std::size_t low = 0;
  std::size_t high = hidden_.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (hidden_[middle].position - middle <= index) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return index + low;
}

bool ModuleFile::wouldHide(std::size_t index, std::string_view text) const {
  if (text.starts_with("Attribute ")) return true;
  // Only the first code line can follow the header directly.
  if (index != 0 || positionOfCodeLine(0) != headerLength_) return false;
  switch (headerEnd_) {
    case HeaderEnd::NoHeader:
      return text.starts_with("VERSION ") || (!byteOrderMark_ && text.starts_with(kByteOrderMark));
    case HeaderEnd::AfterObjects:
      return text.starts_with("Object") || opensBlock(text);
    case HeaderEnd::AfterBlock:
      break;
  }
  return false;
}

std::pair<std::size_t, std::size_t> ModuleFile::codeLinesWithin(std::size_t first,
                                                               std::size_t last) const {
  if (lineCount() == 0) return {0, 0};
  last = std::min(last, lineCount() - 1);
  if (first > last) return {0, 0};
  const std::size_t begin = codeLinesBefore(first);
  return {begin, std::max(begin, codeLinesBefore(last + 1))};
}

}  // namespace environment
