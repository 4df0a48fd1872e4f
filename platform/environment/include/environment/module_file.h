// A Visual Basic module file as kept on disk: the code lines that a code window shows, and the
// lines that it never shows (the VERSION header with its Object lines and Begin ... End block,
// and every line that begins with "Attribute "), kept aside in their places. Code lines are
// edited here so that they always read back as the same code lines; writing gives back every
// byte that was read, except in the code lines that were changed and the line ends that edits
// had to give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "environment/packed_lines.h"

namespace environment {

enum class LineEnd : std::uint8_t { None, Lf, CrLf };

// A file that is valid UTF-8 is UTF-8; any other is read as Windows-1252.
enum class Encoding : std::uint8_t { Utf8, Windows1252 };

struct HiddenLine {
  std::size_t position;  // among the file's lines, from 0
  std::string text;      // the file's bytes, without the line end
};

class ModuleFile {
public:
  // Any bytes read; a UTF-8 byte order mark is kept apart and written back first.
  static ModuleFile read(std::string_view bytes);
  // For a re-indentation of millions of lines: reads as above, but the code lines go into
  // `codeLines`, packed, and the module holds none: it keeps aside the current texts that the
  // repairs of its lines may need, writes only with packed lines and takes no edit (writing
  // without other lines or editing throws std::logic_error).
  static ModuleFile read(std::string_view bytes, PackedLines& codeLines);
  // Throws ModuleFileError (naming no file) for a code line that the encoding cannot hold: a
  // character beyond Windows-1252, or bytes that are not UTF-8. The encoding is only ever
  // guessed: a Windows-1252 file whose edits took out every byte that UTF-8 refuses, while
  // other bytes beyond ASCII stay, reads back as UTF-8.
  std::string write() const;
  // The bytes of a module read into packed lines, with `codeLines` in the place of its own, each
  // repaired as replaceCodeLine would store it in place of the line read; the module
  // stays as it is. Throws as write() does, std::invalid_argument unless as many lines are
  // given as were read or for a line holding a line feed, std::logic_error for a module that
  // was read otherwise.
  std::string write(const PackedLines& codeLines) const;

  Encoding encoding() const { return encoding_; }
  // The encoding that writing uses from now on, for a module that is not yet a file (its code
  // lines stay as they are; hidden lines, if any, are written back as they were read).
  void setEncoding(Encoding encoding) { encoding_ = encoding; }
  bool hasByteOrderMark() const { return byteOrderMark_; }
  std::size_t lineCount() const { return ends_.size(); }
  LineEnd lineEnd(std::size_t position) const { return ends_[position]; }
  const std::vector<HiddenLine>& hiddenLines() const { return hidden_; }

  // The code lines, UTF-8, in the order of the file, without their line ends.
  const std::vector<std::string>& codeLines() const { return code_; }
  // False when the header's Begin block never ends: every line after it belongs to it, so the
  // file has no code lines and takes none (inserting them throws ModuleFileError).
  bool acceptsCodeLines() const { return headerEnd_ != HeaderEnd::InBlock; }

  // Where a code line lies among the file's lines, from 0.
  std::size_t positionOfCodeLine(std::size_t index) const;
  // Whether the code line, with this text instead, would read back as a line that a code window
  // does not show: an Attribute line anywhere; at the top, a byte order mark or a VERSION line;
  // right after a header without a block, an Object line or the start of a block; after a
  // block that never ends, any line.
  bool wouldHide(std::size_t index, std::string_view text) const;

  // The code lines that lie among the file's lines first to last (from 0), as [begin, end) of
  // indexes into the code lines; empty when there is none.
  std::pair<std::size_t, std::size_t> codeLinesWithin(std::size_t first, std::size_t last) const;

  // Editing. Indexes count code lines from 0; an index out of range throws std::out_of_range,
  // a text holding a line feed std::invalid_argument. Edits keep every code line a code line
  // once the file is read again, so stored texts may differ from the given ones (see
  // repairedCodeLine). One case is the caller's: a last line replaced by an empty text, with
  // no line end, is written as nothing (a re-indented last line of blanks goes that way).

  // What replaceCodeLine stores for `text` at `index`:
  // - a text that would read back as hidden keeps the current line, indentation and all, when
  //   it differs from it only in leading blanks and tabs and trailing blanks (a re-indentation);
  //   any other gets one blank in front (a tab where blanks are looked past);
  // - a text ending in a carriage return on a line that ends in a line feed gets the blanks
  //   that followed the current line's last carriage return, or one blank, so that the two do
  //   not read back as a Windows line end.
  std::string repairedCodeLine(std::size_t index, std::string_view text) const;
  void replaceCodeLine(std::size_t index, std::string_view text);

  // Inserts before code line `index` (0 to the count), after the hidden lines that follow the
  // code line before. A new line takes the line end of the line before it (at the very top, of
  // the line after it). When lines come after a last line without a line end, it takes the
  // line end of the nearest line with one (LF if none) and the new last line has none, unless
  // it is empty. A new line that would read back as hidden gets one blank in front, as above;
  // a line end chosen as LF after a carriage return is CRLF.
  void insertCodeLines(std::size_t index, std::span<const std::string> lines);
  // Deletes `count` code lines from `index`; hidden lines stay where they are, after the code
  // line before them. When the file's last line goes, the line now last has no line end if that
  // one had none, unless it is empty.
  void deleteCodeLines(std::size_t index, std::size_t count);
  // Brings the code lines to `lines` by the fewest inserted and deleted lines (a line diff),
  // pairing the deleted and inserted lines of each change as replacements, so that hidden
  // lines stay after the code line that they followed. Line ends and repairs as above.
  void setCodeLinesByDiff(std::span<const std::string> lines);

private:
  // How the header ended, which tells what the line after it could still add to it.
  enum class HeaderEnd : std::uint8_t { NoHeader, AfterObjects, AfterBlock, InBlock };

  // Old code lines [begin, end) give way to `lines`: the first ones replace them in place, the
  // others are inserted before old code line `end`, or the remaining old ones deleted.
  struct Change {
    std::size_t begin;
    std::size_t end;
    std::span<const std::string> lines;
  };

  static ModuleFile read(std::string_view bytes, PackedLines* codeLines);
  // The bytes, with the text of code line `index` (at `position` among the file's lines) as
  // `codeLine(index, position)` gives it, a view holding no line feed, asked once in order;
  // `codeBytes` is what all of them take.
  template <class CodeLine>
  std::string writeWith(std::size_t codeBytes, CodeLine&& codeLine) const;
  // Keeps the current text of a code line read into packed lines if a repair may need it.
  void keepAside(std::size_t index, std::string_view line);
  std::size_t codeLinesBefore(std::size_t position) const;
  void checkInPlace() const;
  void checkIndex(std::size_t index) const;
  void checkAcceptsCodeLines() const;
  void repairHiding(std::size_t index, std::string& text, const std::string* current) const;
  // Applies changes sorted by `begin`, none overlapping another, in four phases: the new lines
  // placed among the old ones, the repairs of lines that would read as hidden, the line ends
  // chosen for the lines that have none yet, and the repairs of carriage returns.
  void splice(std::span<const Change> changes);
  struct Splice;
  Splice placeLines(std::span<const Change> changes);
  void repairSplicedHiding(const Splice& done);
  void chooseSplicedLineEnds(const Splice& done);

  Encoding encoding_ = Encoding::Utf8;
  bool byteOrderMark_ = false;
  HeaderEnd headerEnd_ = HeaderEnd::NoHeader;
  std::size_t headerLength_ = 0;
  std::vector<std::string> code_;
  std::vector<HiddenLine> hidden_;
  std::vector<LineEnd> ends_;
  // When the code lines were read into packed lines: the current texts that their repairs may
  // need.
  bool taken_ = false;
  std::vector<std::pair<std::size_t, std::string>> takenCurrent_;
};

}  // namespace environment
