#include "reindent_module.h"

#include <string>
#include <vector>

#include "environment/module_file.h"
#include "errors.h"
#include "tamrin/keyword_tables.h"
#include "tamrin/memory_keyword_list.h"
#include "tamrin/memory_line_source.h"
#include "tamrin/memory_prompt.h"
#include "tamrin/tabuler_module.h"

namespace tamrin::cli {
namespace {

using environment::ModuleFile;

std::string number(std::size_t n) { return std::to_string(n); }

// The selection that the environment would report for the range, in code line numbers.
Selection selectionFor(const ModuleFile& module, const LineRange& range) {
  if (static_cast<std::size_t>(range.last) > module.lineCount()) {
    throw UsageError("--lines: line " + number(static_cast<std::size_t>(range.last)) +
                     " is beyond the last line (" + number(module.lineCount()) + ")");
  }
  const auto [begin, end] = module.codeLinesWithin(static_cast<std::size_t>(range.first) - 1,
                                                   static_cast<std::size_t>(range.last) - 1);
  if (end - begin < 2) {
    throw UsageError("--lines: lines " + number(static_cast<std::size_t>(range.first)) + " to " +
                     number(static_cast<std::size_t>(range.last)) +
                     " hold fewer than two code lines, so there is nothing to select");
  }
  // Code line numbers never exceed file line numbers, which fit the range's 32 bits.
  return {static_cast<std::int32_t>(begin + 1), range.column, static_cast<std::int32_t>(end)};
}

// A re-indented file must read back as the same code lines and hidden lines, or a second run
// would work on other lines. Two kinds of code lines could break that once their indentation
// is gone, and are set right after the run:
// - a line that would begin, at its first character, like a hidden line ("Attribute ", or at
//   the top "VERSION " and the like): it keeps its old text, indentation and all;
// - a line that ends with a carriage return and blanks, before a line feed: without its blanks
//   the carriage return would join the line feed into a Windows line end. The blanks stay.
struct AtRisk {
  std::size_t line;
  std::string original;
};

std::string_view withoutIndentation(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool blanksAfterCarriageReturn(std::string_view line) {
  if (line.empty() || line.back() != ' ') return false;
  const std::size_t last = line.find_last_not_of(' ');
  return last != std::string_view::npos && line[last] == '\r';
}

std::vector<AtRisk> linesAtRisk(const ModuleFile& module) {
  std::vector<AtRisk> atRisk;
  const std::vector<std::string>& lines = module.codeLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if ((line.starts_with(' ') || line.starts_with('\t')) &&
        module.wouldHide(i, withoutIndentation(line))) {
      atRisk.push_back({i, line});
    } else if (blanksAfterCarriageReturn(line) &&
               module.lineEnd(module.positionOfCodeLine(i)) == environment::LineEnd::Lf) {
      atRisk.push_back({i, line});
    }
  }
  return atRisk;
}

void setRight(const ModuleFile& module, std::string& line, const AtRisk& risk) {
  if (module.wouldHide(risk.line, line)) {
    line = risk.original;
  } else if (line.ends_with('\r')) {
    line.append(risk.original, risk.original.find_last_not_of(' ') + 1);
  }
}

}  // namespace

std::string reindentModule(std::string_view bytes, const std::optional<LineRange>& range,
                           std::size_t maxCodeBytes) {
  ModuleFile module = ModuleFile::read(bytes);
  const Selection selection = range ? selectionFor(module, *range) : Selection{1, 1, 1};
  const std::vector<AtRisk> atRisk = linesAtRisk(module);

  MemoryLineSource code(module.takeCodeLines(), selection, maxCodeBytes);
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

  std::vector<std::string> lines = code.takeLines();
  for (const AtRisk& risk : atRisk) setRight(module, lines[risk.line], risk);
  module.setCodeLines(std::move(lines));
  return module.write();
}

}  // namespace tamrin::cli
