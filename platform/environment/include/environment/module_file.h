// A Visual Basic module file as kept on disk: the code lines that a code window shows, and the
// lines that it never shows (the VERSION header with its Object lines and Begin ... End block,
// and every line that begins with "Attribute "), kept aside in their places. Writing a module
// file gives back every byte it was read from, except in the code lines that were changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace environment {

enum class LineEnd : std::uint8_t { None, Lf, CrLf };

struct HiddenLine {
  std::size_t position;  // among the file's lines, from 0
  std::string text;      // without its line end
};

class ModuleFile {
public:
  // Any bytes read; a UTF-8 byte order mark is kept apart and written back first.
  static ModuleFile read(std::string_view bytes);
  std::string write() const;

  bool hasByteOrderMark() const { return byteOrderMark_; }
  std::size_t lineCount() const { return ends_.size(); }
  LineEnd lineEnd(std::size_t position) const { return ends_[position]; }
  const std::vector<HiddenLine>& hiddenLines() const { return hidden_; }

  // The code lines, in the order of the file, without their line ends.
  const std::vector<std::string>& codeLines() const { return code_; }
  // Takes the code lines out to be edited, leaving none until they are put back.
  std::vector<std::string> takeCodeLines() { return std::move(code_); }
  // Puts back as many code lines as were read; throws std::invalid_argument otherwise.
  void setCodeLines(std::vector<std::string> lines);

  // Where a code line lies among the file's lines, from 0.
  std::size_t positionOfCodeLine(std::size_t index) const;
  // Whether the code line, with this text instead, would read back as a line that a code window
  // does not show: an Attribute line anywhere; at the top, a byte order mark or a VERSION line;
  // right after a header without a block, an Object line or the start of a block.
  bool wouldHide(std::size_t index, std::string_view text) const;

  // The code lines that lie among the file's lines first to last (from 0), as [begin, end) of
  // indexes into the code lines; empty when there is none.
  std::pair<std::size_t, std::size_t> codeLinesWithin(std::size_t first, std::size_t last) const;

private:
  // How the header ended, which tells what the line after it could still add to it.
  enum class HeaderEnd : std::uint8_t { NoHeader, AfterObjects, AfterBlock };

  std::size_t codeLinesBefore(std::size_t position) const;

  bool byteOrderMark_ = false;
  HeaderEnd headerEnd_ = HeaderEnd::NoHeader;
  std::size_t headerLength_ = 0;
  std::vector<std::string> code_;
  std::vector<HiddenLine> hidden_;
  std::vector<LineEnd> ends_;
};

}  // namespace environment
