// One code window as the model sees it: a code pane over its module's code lines. The desktop
// application implements it over its editor, the in-memory model over a module file in memory.
// The model's automation objects check every argument (line numbers within the module, a
// writable module) before they call these, so implementations may assume valid calls.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace environment {

// 1-based; start before end however the selection was made; a caret has start == end.
// Columns count characters (a tab counts one).
struct Selection {
  std::int32_t startLine = 1;
  std::int32_t startColumn = 1;
  std::int32_t endLine = 1;
  std::int32_t endColumn = 1;
};

class CodeWindow {
public:
  virtual ~CodeWindow() = default;

  // The module's name as the window's title shows it (the file name).
  virtual std::string caption() = 0;
  virtual bool readOnly() = 0;

  virtual std::int32_t countOfLines() = 0;
  // Line `line` (1..count), UTF-8, without its line end.
  virtual std::string line(std::int32_t line) = 0;
  // Replaces line `line` (1..count) by `text`, which holds no line break. The text is stored as
  // the module file's rules repair it, so that it never reads back as a hidden line.
  virtual void replaceLine(std::int32_t line, std::string_view text) = 0;
  // Inserts `lines` before line `line` (1..count + 1).
  virtual void insertLines(std::int32_t line, std::span<const std::string> lines) = 0;
  // Deletes `count` lines from line `line`; the range lies within the module.
  virtual void deleteLines(std::int32_t line, std::int32_t count) = 0;

  virtual Selection selection() = 0;
  // A selection within the module, start before end.
  virtual void setSelection(const Selection& selection) = 0;
};

}  // namespace environment
