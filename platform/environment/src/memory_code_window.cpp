/*
 * Keeps a module's code in memory as a code window, with a selection beside it. Callers count
 * lines from 1 and the module counts from 0, so the calls that read or edit lines shift the number
 * by one. They do not check it first: a line must be 1 or more, as 0 would wrap to the largest
 * size_t.
 */
#include <algorithm>
#include <limits>

#include "environment/memory_environment.h"

namespace environment {

MemoryCodeWindow::MemoryCodeWindow(std::string caption, ModuleFile module)
    : caption_(std::move(caption)), module_(std::move(module)) {}

MemoryCodeWindow::MemoryCodeWindow(std::string caption, std::string_view bytes)
    : MemoryCodeWindow(std::move(caption), ModuleFile::read(bytes)) {}

void MemoryCodeWindow::select(std::int32_t anchorLine, std::int32_t anchorColumn, std::int32_t caretLine,
                              std::int32_t caretColumn) {
  // Stored with the start before the end: anchor (5,3) and caret (2,7) give start (2,7) and end
  // (5,3). Which end held the caret is not kept.
  const bool backward = caretLine < anchorLine || (caretLine == anchorLine && caretColumn < anchorColumn);
  selection_ = backward ? Selection{caretLine, caretColumn, anchorLine, anchorColumn}
                        : Selection{anchorLine, anchorColumn, caretLine, caretColumn};
}

std::int32_t MemoryCodeWindow::countOfLines() {
  // The model refuses to grow a module past what 32-bit line numbers count.
  return static_cast<std::int32_t>(
      std::min<std::size_t>(module_.codeLines().size(), std::numeric_limits<std::int32_t>::max()));
}

std::string MemoryCodeWindow::line(std::int32_t line) {
  return module_.codeLines()[static_cast<std::size_t>(line) - 1];
}

void MemoryCodeWindow::replaceLine(std::int32_t line, std::string_view text) {
  module_.replaceCodeLine(static_cast<std::size_t>(line) - 1, text);
}

void MemoryCodeWindow::insertLines(std::int32_t line, std::span<const std::string> lines) {
  module_.insertCodeLines(static_cast<std::size_t>(line) - 1, lines);
}

void MemoryCodeWindow::deleteLines(std::int32_t line, std::int32_t count) {
  module_.deleteCodeLines(static_cast<std::size_t>(line) - 1, static_cast<std::size_t>(count));
  const std::int32_t last = std::max(countOfLines(), std::int32_t{1});
  selection_.startLine = std::min(selection_.startLine, last);
  selection_.endLine = std::min(selection_.endLine, last);
}

}  // namespace environment
