#include "reindent_module.h"

#include <string>
#include <utility>

#include "environment/module_file.h"
#include "environment/module_line_range.h"
#include "environment/packed_lines.h"
#include "errors.h"
#include "packed_line_source.h"
#include "tamrin/keyword_tables.h"
#include "tamrin/memory_keyword_list.h"
#include "tamrin/memory_prompt.h"
#include "tamrin/tabuler_module.h"

namespace tamrin::cli {
namespace {

using environment::ModuleFile;
using environment::PackedLines;

std::string number(std::size_t n) { return std::to_string(n); }

// The selection that the environment would report for the range, in code line numbers.
Selection selectionFor(const ModuleFile& module, const LineRange& range) {
  const auto first = static_cast<std::size_t>(range.first);
  const auto last = static_cast<std::size_t>(range.last);
  try {
    const environment::CodeLineRange code = environment::codeLinesSelected(module, first, last);
    // Code line numbers never exceed file line numbers, which fit the range's 32 bits.
    return {static_cast<std::int32_t>(code.first), range.column, static_cast<std::int32_t>(code.last)};
  } catch (const environment::LineRangeError& error) {
    if (error.reason() == environment::LineRangeError::Reason::BeyondLastLine) {
      throw UsageError("--lines: line " + number(last) + " is beyond the last line (" + number(error.lineCount()) +
                       ")");
    }
    throw UsageError("--lines: lines " + number(first) + " to " + number(last) +
                     " hold fewer than two code lines, so there is nothing to select");
  }
}

}  // namespace

std::string reindentModule(std::string_view bytes, const std::optional<LineRange>& range, std::size_t maxCodeBytes) {
  // The code lines are packed, a few bytes a line beside their texts, for modules of millions.
  PackedLines lines;
  const ModuleFile module = ModuleFile::read(bytes, lines);
  const Selection selection = range ? selectionFor(module, *range) : Selection{1, 1, 1};

  PackedLineSource code(std::move(lines), selection, maxCodeBytes);
  MemoryKeywordList closers(kRemoveTabRows);
  MemoryKeywordList openers(kAddTabRows);
  MemoryPrompt prompt;  // no answers: the first failure stops the run
  TabulerModule({code, closers, openers, prompt});
  if (!prompt.questions().empty()) {
    // The message's text reads "where\rwhat\rquestion"; the command has no question to ask.
    std::string text = prompt.questions().front().text;
    text.erase(text.rfind('\r'));
    text.replace(text.find('\r'), 1, ": ");
    throw FileError(text);
  }

  // The module keeps each line that would read back as another kind of line as it was, or
  // with the blanks that keep its carriage return apart from the line feed.
  return module.write(code.takeLines());
}

}  // namespace tamrin::cli
