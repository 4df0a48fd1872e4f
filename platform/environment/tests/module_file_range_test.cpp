// A selection across a module file's own lines, as the code lines a code window would select.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>

#include "environment/module_file.h"
#include "environment/module_line_range.h"

namespace environment {
namespace {

using Reason = LineRangeError::Reason;

// File lines: 1 hidden, 2 code, 3 hidden, 4 code, 5 code.
constexpr std::string_view kModule = "Attribute a\nx\nAttribute b\ny\nz\n";

TEST(ModuleLineRange, SelectsTheCodeLinesAmongTheFileLines) {
  const ModuleFile module = ModuleFile::read(kModule);
  struct Case {
    std::size_t first;
    std::size_t last;
    std::size_t codeFirst;
    std::size_t codeLast;
  };
  const Case cases[] = {{1, 5, 1, 3}, {2, 4, 1, 2}, {1, 4, 1, 2}, {3, 5, 2, 3}, {4, 5, 2, 3}};
  for (const Case& c : cases) {
    const CodeLineRange range = codeLinesSelected(module, c.first, c.last);
    EXPECT_EQ(range.first, c.codeFirst) << c.first << ":" << c.last;
    EXPECT_EQ(range.last, c.codeLast) << c.first << ":" << c.last;
  }
}

TEST(ModuleLineRange, RangesThatSelectNoLinesOfCode) {
  const ModuleFile module = ModuleFile::read(kModule);
  struct Case {
    std::size_t first;
    std::size_t last;
    Reason reason;
    const char* message;
  };
  // The range 6 to 6 also holds no two code lines, yet BeyondLastLine is the reason expected: the
  // end of the file takes precedence.
  const Case cases[] = {
      {1, 6, Reason::BeyondLastLine, "line 6 is beyond the last line (5)"},
      {6, 6, Reason::BeyondLastLine, "line 6 is beyond the last line (5)"},
      {1, 3, Reason::FewerThanTwoCodeLines, "lines 1 to 3 hold fewer than two code lines"},
      {3, 3, Reason::FewerThanTwoCodeLines, "lines 3 to 3 hold fewer than two code lines"},
      {5, 5, Reason::FewerThanTwoCodeLines, "lines 5 to 5 hold fewer than two code lines"},
  };
  for (const Case& c : cases) {
    try {
      codeLinesSelected(module, c.first, c.last);
      // Reached when nothing was thrown; without it an accepted range would pass unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const LineRangeError& error) {
      EXPECT_EQ(error.reason(), c.reason) << c.message;
      EXPECT_EQ(error.first(), c.first) << c.message;
      EXPECT_EQ(error.last(), c.last) << c.message;
      EXPECT_EQ(error.lineCount(), 5u) << c.message;
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  EXPECT_THROW(codeLinesSelected(module, 0, 2), std::invalid_argument);
  EXPECT_THROW(codeLinesSelected(module, 3, 2), std::invalid_argument);
  EXPECT_THROW(codeLinesSelected(ModuleFile::read(""), 1, 1), LineRangeError);
}

}  // namespace
}  // namespace environment
