#include "environment/module_file.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "environment/module_file_error.h"
#include "line_blanks/line_blanks.h"
#include "module_encoding.h"
#include "module_line_diff.h"

namespace environment {
namespace {

using detail::kUtf8ByteOrderMark;

// The byte order mark's three bytes read as Windows-1252, in UTF-8: what a code line of such a
// file must begin with to be written as a byte order mark.
constexpr std::string_view kByteOrderMarkAsWindows1252 = "\xC3\xAF\xC2\xBB\xC2\xBF";

using line_blanks::trimBlanks;
using line_blanks::trimIndentation;  // what a re-indentation leaves of a line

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
  bool inBlock() const { return state_ == State::Block; }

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
      case State::Done: break;
    }
    return false;
  }

private:
  enum class State { First, Objects, Block, Done };
  State state_ = State::First;
  bool sawBlock_ = false;
  std::size_t depth_ = 0;
};

[[noreturn]] void failToEncode(std::size_t index, const detail::EncodingFault& fault) {
  ModuleFileFailureDetails details;
  details.line = index + 1;
  details.value = static_cast<std::uint32_t>(fault.codePoint);
  throw ModuleFileError({},
                        fault.invalidUtf8 ? ModuleFileFailure::LineNotUtf8 : ModuleFileFailure::LineNotInWindows1252,
                        std::move(details));
}

void checkNoLineFeed(std::string_view text) {
  if (text.find('\n') != std::string_view::npos) {
    throw std::invalid_argument("a code line holds no line feed");
  }
}

// A carriage return at the end of a line that ends in a line feed would join it into a Windows
// line end: the blanks that kept them apart in the current line stay, or one is put there.
void repairCarriageReturn(std::string& text, LineEnd end, std::string_view current) {
  if (end != LineEnd::Lf || !text.ends_with('\r')) return;
  const std::size_t kept = current.find_last_not_of(' ') + 1;
  if (kept > 0 && kept < current.size() && current[kept - 1] == '\r') {
    text.append(current.substr(kept));
  } else {
    text += ' ';
  }
}

}  // namespace

ModuleFile ModuleFile::read(std::string_view bytes) { return read(bytes, nullptr); }

ModuleFile ModuleFile::read(std::string_view bytes, PackedLines& codeLines) {
  codeLines = {};
  ModuleFile file = read(bytes, &codeLines);
  for (std::size_t i = 0; i < codeLines.size(); ++i) file.keepAside(i, codeLines[i]);
  file.taken_ = true;
  return file;
}

ModuleFile ModuleFile::read(std::string_view bytes, PackedLines* codeLines) {
  ModuleFile file;
  if (bytes.starts_with(kUtf8ByteOrderMark)) {
    file.byteOrderMark_ = true;
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
  }
  if (detail::firstInvalidUtf8(bytes)) file.encoding_ = Encoding::Windows1252;
  const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  file.ends_.reserve(lines);
  if (codeLines != nullptr) {
    // Room for every byte as a code line's, in one allocation; a byte of a Windows-1252 file
    // beyond ASCII takes up to three in UTF-8.
    std::size_t room = bytes.size();
    if (file.encoding_ == Encoding::Windows1252) {
      room += 2 * static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(),
                                                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    }
    codeLines->reserve(lines, room);
  } else {
    file.code_.reserve(lines);
  }
  std::string converted;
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
    } else if (codeLines != nullptr) {
      if (file.encoding_ == Encoding::Windows1252) {
        converted.clear();
        detail::appendWindows1252AsUtf8(text, converted);
        text = converted;
      }
      codeLines->push_back(text);
    } else if (file.encoding_ == Encoding::Utf8) {
      file.code_.emplace_back(text);
    } else {
      detail::appendWindows1252AsUtf8(text, file.code_.emplace_back());
    }
  }
  if (file.headerLength_ > 0) {
    file.headerEnd_ = header.inBlock()    ? HeaderEnd::InBlock
                      : header.sawBlock() ? HeaderEnd::AfterBlock
                                          : HeaderEnd::AfterObjects;
  }
  return file;
}

std::string ModuleFile::write() const {
  checkInPlace();
  std::size_t codeBytes = 0;
  for (const std::string& line : code_) codeBytes += line.size();
  return writeWith(codeBytes, [&](std::size_t index, std::size_t) { return std::string_view(code_[index]); });
}

std::string ModuleFile::write(const PackedLines& codeLines) const {
  if (!taken_) throw std::logic_error("a module file's own code lines are written without others");
  if (codeLines.size() != ends_.size() - hidden_.size()) {
    throw std::invalid_argument("a module file keeps its number of code lines");
  }
  // The repairs of replaceCodeLine, one line at a time, with the current texts kept aside.
  auto taken = takenCurrent_.begin();
  std::string line;
  return writeWith(codeLines.bytes(), [&](std::size_t index, std::size_t position) -> std::string_view {
    const std::string_view text = codeLines[index];
    checkNoLineFeed(text);
    const std::string* current = nullptr;
    if (taken != takenCurrent_.end() && taken->first == index) current = &(taken++)->second;
    // Most lines need no repair, and are written from where they are.
    if (current == nullptr && !text.ends_with('\r') && !wouldHide(index, text)) return text;
    line.assign(text);
    repairHiding(index, line, current);
    repairCarriageReturn(line, ends_[position], current != nullptr ? std::string_view(*current) : "");
    return line;
  });
}

template <class CodeLine>
std::string ModuleFile::writeWith(std::size_t codeBytes, CodeLine&& codeLine) const {
  std::size_t size = (byteOrderMark_ ? kUtf8ByteOrderMark.size() : 0) + codeBytes;
  for (const HiddenLine& line : hidden_) size += line.text.size();
  for (const LineEnd end : ends_) size += end == LineEnd::CrLf ? 2 : end == LineEnd::Lf ? 1 : 0;
  std::string bytes;
  bytes.reserve(size);
  if (byteOrderMark_) bytes += kUtf8ByteOrderMark;
  std::size_t code = 0;
  auto hidden = hidden_.begin();
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    if (hidden != hidden_.end() && hidden->position == i) {
      bytes += (hidden++)->text;
    } else if (encoding_ == Encoding::Utf8) {
      const std::string_view line = codeLine(code, i);
      if (const auto invalid = detail::firstInvalidUtf8(line)) {
        failToEncode(code, {true, static_cast<unsigned char>(line[*invalid])});
      }
      bytes += line;
      ++code;
    } else {
      if (const auto fault = detail::appendUtf8AsWindows1252(codeLine(code, i), bytes)) failToEncode(code, *fault);
      ++code;
    }
    if (ends_[i] == LineEnd::CrLf) bytes += '\r';
    if (ends_[i] != LineEnd::None) bytes += '\n';
  }
  return bytes;
}

std::size_t ModuleFile::codeLinesBefore(std::size_t position) const {
  const auto hiddenBefore = std::lower_bound(hidden_.begin(), hidden_.end(), position,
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
      return text.starts_with("VERSION ") ||
             (!byteOrderMark_ &&
              text.starts_with(encoding_ == Encoding::Utf8 ? kUtf8ByteOrderMark : kByteOrderMarkAsWindows1252));
    case HeaderEnd::AfterObjects: return text.starts_with("Object") || opensBlock(text);
    case HeaderEnd::InBlock: return true;
    case HeaderEnd::AfterBlock: break;
  }
  return false;
}

std::pair<std::size_t, std::size_t> ModuleFile::codeLinesWithin(std::size_t first, std::size_t last) const {
  if (lineCount() == 0) return {0, 0};
  last = std::min(last, lineCount() - 1);
  if (first > last) return {0, 0};
  const std::size_t begin = codeLinesBefore(first);
  return {begin, std::max(begin, codeLinesBefore(last + 1))};
}

void ModuleFile::checkInPlace() const {
  if (taken_) throw std::logic_error("a module file read into packed lines is written with them and not edited");
}

void ModuleFile::checkIndex(std::size_t index) const {
  checkInPlace();
  if (index >= code_.size()) {
    throw std::out_of_range("code line " + std::to_string(index) + " of " + std::to_string(code_.size()));
  }
}

void ModuleFile::checkAcceptsCodeLines() const {
  if (!acceptsCodeLines()) {
    throw ModuleFileError({}, ModuleFileFailure::HeaderBlockNeverEnds);
  }
}

void ModuleFile::repairHiding(std::size_t index, std::string& text, const std::string* current) const {
  if (!wouldHide(index, text)) return;
  if (current != nullptr && trimIndentation(text) == trimIndentation(*current) && !wouldHide(index, *current)) {
    text = *current;
    return;
  }
  text.insert(0, 1, ' ');
  // After a header without a block, "Begin" is found behind blanks, but not behind a tab.
  if (wouldHide(index, text)) text[0] = '\t';
}

std::string ModuleFile::repairedCodeLine(std::size_t index, std::string_view text) const {
  checkIndex(index);
  checkNoLineFeed(text);
  std::string line(text);
  repairHiding(index, line, &code_[index]);
  repairCarriageReturn(line, ends_[positionOfCodeLine(index)], code_[index]);
  return line;
}

void ModuleFile::replaceCodeLine(std::size_t index, std::string_view text) {
  code_[index] = repairedCodeLine(index, text);
}

void ModuleFile::keepAside(std::size_t index, std::string_view line) {
  // A repair looks at the current text only for a line whose content, bare, would read as
  // hidden, or ends in a carriage return (see repairedCodeLine): those few are kept aside.
  const std::string_view bare = trimIndentation(line);
  if (bare.ends_with('\r') || wouldHide(index, bare)) takenCurrent_.emplace_back(index, line);
}

void ModuleFile::insertCodeLines(std::size_t index, std::span<const std::string> lines) {
  checkInPlace();
  if (index > code_.size()) {
    throw std::out_of_range("inserting before code line " + std::to_string(index) + " of " +
                            std::to_string(code_.size()));
  }
  for (const std::string& line : lines) checkNoLineFeed(line);
  if (lines.empty()) return;
  checkAcceptsCodeLines();
  const Change change{index, index, lines};
  splice({&change, 1});
}

void ModuleFile::deleteCodeLines(std::size_t index, std::size_t count) {
  checkInPlace();
  if (index > code_.size() || count > code_.size() - index) {
    throw std::out_of_range("deleting " + std::to_string(count) + " code lines from " + std::to_string(index) + " of " +
                            std::to_string(code_.size()));
  }
  if (count == 0) return;
  const Change change{index, index + count, {}};
  splice({&change, 1});
}

void ModuleFile::setCodeLinesByDiff(std::span<const std::string> lines) {
  checkInPlace();
  for (const std::string& line : lines) checkNoLineFeed(line);
  if (!lines.empty()) checkAcceptsCodeLines();
  const std::vector<detail::LineChange> differences = detail::diffLines(code_, lines);
  std::vector<Change> changes;
  changes.reserve(differences.size());
  for (const detail::LineChange& d : differences) {
    changes.push_back({d.oldBegin, d.oldEnd, lines.subspan(d.newBegin, d.newEnd - d.newBegin)});
  }
  splice(changes);
}

// What the placing of a splice's lines leaves for the phases after it.
struct ModuleFile::Splice {
  // A line whose line end is chosen once the new lines are in place and repaired.
  struct Chosen {
    std::size_t position;
    bool hidden;
    std::size_t index;  // among the code lines or the hidden lines
  };
  struct Replaced {
    std::size_t index;
    std::size_t position;
    std::string current;
  };
  std::vector<Chosen> chosen;
  std::vector<Replaced> replaced;
  std::vector<std::size_t> inserted;
  bool endedWithoutLineEnd = false;
};

void ModuleFile::splice(std::span<const Change> changes) {
  const Splice done = placeLines(changes);
  repairSplicedHiding(done);
  chooseSplicedLineEnds(done);
  for (const Splice::Replaced& line : done.replaced) {
    repairCarriageReturn(code_[line.index], ends_[line.position], line.current);
  }
}

ModuleFile::Splice ModuleFile::placeLines(std::span<const Change> changes) {
  // The new lines are copied first: they may be the module's own, and once they are, the
  // rest moves without failing, so that the module is never left half spliced.
  std::vector<std::string> fresh;
  for (const Change& change : changes) fresh.insert(fresh.end(), change.lines.begin(), change.lines.end());
  auto freshLine = fresh.begin();
  std::vector<std::string> code;
  code.reserve(code_.size() + fresh.size());
  std::vector<HiddenLine> hidden;
  hidden.reserve(hidden_.size());
  std::vector<LineEnd> ends;
  ends.reserve(ends_.size() + fresh.size());
  Splice done;
  done.chosen.reserve(fresh.size() + 1);
  done.replaced.reserve(fresh.size());
  done.inserted.reserve(fresh.size());
  done.endedWithoutLineEnd = ends_.empty() || ends_.back() == LineEnd::None;

  // Only the last line of a file has no line end, so a line without one is one to choose for.
  const auto end = [&](LineEnd lineEnd, bool isHidden, std::size_t index) {
    if (lineEnd == LineEnd::None) done.chosen.push_back({ends.size(), isHidden, index});
    ends.push_back(lineEnd);
  };
  const auto insert = [&](const Change& change) {
    for (std::size_t i = std::min(change.end - change.begin, change.lines.size()); i < change.lines.size(); ++i) {
      done.inserted.push_back(code.size());
      end(LineEnd::None, false, code.size());
      code.push_back(std::move(*freshLine++));
    }
  };

  std::size_t next = 0;  // the first change whose inserted lines are still to come
  std::size_t index = 0;
  auto hiddenLine = hidden_.begin();
  for (std::size_t position = 0; position < ends_.size(); ++position) {
    if (hiddenLine != hidden_.end() && hiddenLine->position == position) {
      end(ends_[position], true, hidden.size());
      hidden.push_back({ends.size() - 1, std::move(hiddenLine->text)});
      ++hiddenLine;
      continue;
    }
    for (; next < changes.size() && changes[next].end == index; ++next) insert(changes[next]);
    if (next < changes.size() && changes[next].begin <= index) {
      if (index - changes[next].begin < changes[next].lines.size()) {
        done.replaced.push_back({code.size(), ends.size(), std::move(code_[index])});
        end(ends_[position], false, code.size());
        code.push_back(std::move(*freshLine++));
      }
    } else {
      end(ends_[position], false, code.size());
      code.push_back(std::move(code_[index]));
    }
    ++index;
  }
  for (; next < changes.size(); ++next) insert(changes[next]);

  code_ = std::move(code);
  hidden_ = std::move(hidden);
  ends_ = std::move(ends);
  return done;
}

void ModuleFile::repairSplicedHiding(const Splice& done) {
  for (const Splice::Replaced& line : done.replaced) repairHiding(line.index, code_[line.index], &line.current);
  for (const std::size_t i : done.inserted) repairHiding(i, code_[i], nullptr);
  // A line that came to the top may now read as part of the header.
  if (!code_.empty()) repairHiding(0, code_[0], nullptr);
}

void ModuleFile::chooseSplicedLineEnds(const Splice& done) {
  const std::vector<Splice::Chosen>& chosen = done.chosen;
  for (const Splice::Chosen& line : chosen) {
    LineEnd lineEnd = LineEnd::Lf;
    if (line.position > 0) {
      lineEnd = ends_[line.position - 1];
    } else {
      // At the very top: the line end of the first line after it that keeps its own.
      std::size_t first = 0;
      while (first < chosen.size() && chosen[first].position == first) ++first;
      if (first < ends_.size()) lineEnd = ends_[first];
    }
    const std::string& text = line.hidden ? hidden_[line.index].text : code_[line.index];
    if (lineEnd == LineEnd::Lf && text.ends_with('\r')) lineEnd = LineEnd::CrLf;
    ends_[line.position] = lineEnd;
  }
  if (done.endedWithoutLineEnd && !ends_.empty()) {
    // An empty last line without a line end would not be there to read back: it keeps one.
    const bool lastIsCode = hidden_.empty() || hidden_.back().position + 1 < ends_.size();
    if (!lastIsCode || !code_.back().empty()) {
      ends_.back() = LineEnd::None;
    } else if (ends_.back() == LineEnd::None) {
      ends_.back() = ends_.size() > 1 ? ends_[ends_.size() - 2] : LineEnd::Lf;
    }
  }
}

}  // namespace environment
