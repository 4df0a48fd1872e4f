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
// or their trailing blanks are gone:
// - a line that now begins, at its first character, like a hidden line ("Attribute ", or at
//   the top "VERSION " and the like): it keeps its old text, indentation and all;
// - a line that now ends with a carriage return, before a line feed: the two would read back as
//   a Windows line end. The blanks that were behind the carriage return stay.
// Both are rare, so their old texts are found again in the file's bytes only when needed.
class Repair {
public:
  Repair(const ModuleFile& module, std::string_view bytes) : module_(module), bytes_(bytes) {}

  void operator()(std::size_t index, std::string& line) {
    if (module_.wouldHide(index, line)) {
      line = original(index);
    } else if (line.ends_with('\r') &&
               module_.lineEnd(module_.positionOfCodeLine(index)) == environment::LineEnd::Lf) {
      const std::string_view old = original(index);
      line.append(old.substr(old.find_last_not_of(' ') + 1));
    }
  }

private:
  std::string_view original(std::size_t index) {
    if (lines_.empty()) {
      std::string_view rest = bytes_.substr(module_.hasByteOrderMark() ? 3 : 0);
      lines_.reserve(module_.lineCount());
      while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        lines_.push_back(rest.substr(0, lf));
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
      }
    }
    const std::size_t position = module_.positionOfCodeLine(index);
    std::string_view line = lines_[position];
    if (module_.lineEnd(position) == environment::LineEnd::CrLf) line.remove_suffix(1);
    return line;
  }

  const ModuleFile& module_;
  std::string_view bytes_;
  std::vector<std::string_view> lines_;
};

}  // namespace

std::string reindentModule(std::string_view bytes, const std::optional<LineRange>& range,
                           std::size_t maxCodeBytes) {
  ModuleFile module = ModuleFile::read(bytes);
  const Selection selection = range ? selectionFor(module, *range) : Selection{1, 1, 1};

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
  Repair repair(module, bytes);
  for (std::size_t i = 0; i < lines.size(); ++i) repair(i, lines[i]);
  module.setCodeLines(std::move(lines));
  return module.write();
}

}  // namespace tamrin::cli
