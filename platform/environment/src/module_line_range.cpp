/*
 * Turns a range of module lines, counted from 1 with both ends included, into the range of code
 * lines it holds, or throws an error with the numbers and a readable message.
 */
#include "environment/module_line_range.h"

#include <string>

namespace environment {
namespace {

std::string describe(LineRangeError::Reason reason, std::size_t first, std::size_t last, std::size_t lineCount) {
  if (reason == LineRangeError::Reason::BeyondLastLine) {
    return "line " + std::to_string(last) + " is beyond the last line (" + std::to_string(lineCount) + ")";
  }
  return "lines " + std::to_string(first) + " to " + std::to_string(last) + " hold fewer than two code lines";
}

}  // namespace

LineRangeError::LineRangeError(Reason reason, std::size_t first, std::size_t last, std::size_t lineCount)
    : std::runtime_error(describe(reason, first, last, lineCount)),
      reason_(reason),
      first_(first),
      last_(last),
      lineCount_(lineCount) {}

CodeLineRange codeLinesSelected(const ModuleFile& module, std::size_t first, std::size_t last) {
  // Zero must be refused before the subtraction below, where an unsigned 0 - 1 would wrap round.
  if (first < 1 || first > last) throw std::invalid_argument("a range of lines runs from line 1 or later forward");
  if (last > module.lineCount()) {
    throw LineRangeError(LineRangeError::Reason::BeyondLastLine, first, last, module.lineCount());
  }
  const auto [begin, end] = module.codeLinesWithin(first - 1, last - 1);
  if (end - begin < 2) {
    throw LineRangeError(LineRangeError::Reason::FewerThanTwoCodeLines, first, last, module.lineCount());
  }
  return {begin + 1, end};
}

}  // namespace environment
