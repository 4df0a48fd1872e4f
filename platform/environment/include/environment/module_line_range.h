// A selection made across a module file's own lines (hidden ones counted, as a file shows
// them), as the code lines it takes in: what a code window reports for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "environment/module_file.h"

namespace environment {

// Code lines first to last, from 1, as a code window numbers them; first < last.
struct CodeLineRange {
  std::size_t first;
  std::size_t last;
};

// A range of file lines that selects no lines of code; its facts, for the caller's own words.
class LineRangeError : public std::runtime_error {
public:
  enum class Reason : std::uint8_t {
    BeyondLastLine,         // `last` is past the file's last line
    FewerThanTwoCodeLines,  // no code line, or one: a caret or a selection inside one line
  };

  LineRangeError(Reason reason, std::size_t first, std::size_t last, std::size_t lineCount);

  Reason reason() const { return reason_; }
  std::size_t first() const { return first_; }
  std::size_t last() const { return last_; }
  std::size_t lineCount() const { return lineCount_; }

private:
  Reason reason_;
  std::size_t first_;
  std::size_t last_;
  std::size_t lineCount_;
};

// The code lines among the file's lines first to last (from 1, first <= last, else
// std::invalid_argument). Throws LineRangeError when they are fewer than two.
CodeLineRange codeLinesSelected(const ModuleFile& module, std::size_t first, std::size_t last);

}  // namespace environment
