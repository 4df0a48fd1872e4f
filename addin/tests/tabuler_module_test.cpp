// The re-indentation rules over a plain list of lines, with the fixed keyword tables.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tamrin/keyword_tables.h"
#include "tamrin/memory_keyword_list.h"
#include "tamrin/memory_line_source.h"
#include "tamrin/memory_prompt.h"
#include "tamrin/tabuler_module.h"

namespace tamrin {
namespace {

struct Result {
  std::vector<std::string> lines;
  int beeps;
  std::size_t questions;
};

Result tabuler(MemoryLineSource& code) {
  MemoryKeywordList closers(kRemoveTabRows);
  MemoryKeywordList openers(kAddTabRows);
  MemoryPrompt prompt;
  TabulerModule({code, closers, openers, prompt});
  return {code.lines(), prompt.beeps(), prompt.questions().size()};
}

Result tabuler(std::vector<std::string> lines, Selection selection = {1, 1, 1}) {
  MemoryLineSource code(std::move(lines), selection);
  return tabuler(code);
}

std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

struct Line {
  std::string_view text;
  int tabs;
};

// Runs the lines (given without indentation) over a whole module and checks each line's tabs.
void expectTabs(const std::vector<Line>& expected) {
  std::vector<std::string> input;
  input.reserve(expected.size());
  for (const Line& line : expected) input.emplace_back(line.text);
  const Result result = tabuler(input);
  ASSERT_EQ(result.lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(result.lines[i], tabs(expected[i].tabs) + std::string(expected[i].text)) << "line " << i + 1;
  }
  EXPECT_EQ(result.beeps, 1);
  EXPECT_EQ(result.questions, 0u);
}

TEST(TabulerModule, ExampleProcedureTabsAndLevels) {
  struct Step {
    std::string_view text;
    int tabs;
    int levelAfter;
  };
  const std::vector<Step> steps = {
      {"Private Sub A()", 0, 1}, {"If x Then", 1, 2},     {"y = 1", 2, 2},  {"Else", 1, 2},
      {"End If", 1, 1},          {"Select Case y", 1, 3}, {"Case 1", 2, 3}, {"If z Then w = 1", 3, 3},
      {"End Select", 1, 1},      {"End Sub", 0, 0},
  };
  std::vector<std::string> input;
  input.reserve(steps.size());
  for (const Step& step : steps) input.emplace_back(step.text);
  const Result result = tabuler(input);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(result.lines[i], tabs(steps[i].tabs) + std::string(steps[i].text)) << "line " << i + 1;
  }
  // The level after a line is what a neutral line placed right after it is written with.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::vector<std::string> prefix(input.begin(), input.begin() + static_cast<long>(i) + 1);
    prefix.emplace_back("z");
    EXPECT_EQ(tabuler(prefix).lines.back(), tabs(steps[i].levelAfter) + "z") << "after line " << i + 1;
  }
}

TEST(TabulerModule, BlocksAndKeywords) {
  // Select Case at level L: its Case lines at L + 1, their bodies at L + 2, End Select at L.
  expectTabs({{"Public Function F()", 0},
              {"Select Case v", 1},
              {"Case 1", 2},
              {"a = 1", 3},
              {"Case Else", 2},
              {"a = 2", 3},
              {"End Select", 1},
              {"End Function", 0}});
  // ElseIf and Else are written one level out, their bodies back in.
  expectTabs({{"If a Then", 0}, {"b", 1}, {"ElseIf c Then", 0}, {"d", 1}, {"Else", 0}, {"e", 1}, {"End If", 0}});
  // Loops, With, conditional compilation, types and enums.
  expectTabs({{"For i = 1 To 3", 0},
              {"Do While x", 1},
              {"While y", 2},
              {"With o", 3},
              {".z = 1", 4},
              {"End With", 3},
              {"Wend", 2},
              {"Loop", 1},
              {"Next i", 0},
              {"#If Win64 Then", 0},
              {"Private Type T", 1},
              {"a As Long", 2},
              {"End Type", 1},
              {"#End If", 0},
              {"Public Enum E", 0},
              {"k", 1},
              {"End Enum", 0}});
  // End Sub and End Function go back to 0 whatever came before.
  expectTabs({{"Private Sub S()", 0}, {"If a Then", 1}, {"For i = 1 To 2", 2}, {"x", 3}, {"End Sub", 0}, {"y", 0}});
  expectTabs({{"If a Then", 0}, {"If b Then", 1}, {"End Function", 0}, {"y", 0}});
  // The level never goes below 0: a stray closer at level 0 stays at 0.
  expectTabs({{"Next", 0}, {"End If", 0}, {"End Select", 0}, {"x", 0}});
}

TEST(TabulerModule, SingleLineIf) {
  // A statement after " Then " closes the If on its own line.
  expectTabs({{"If a Then b = 1", 0}, {"x", 0}});
  // Only a comment after " Then ": a block If.
  expectTabs({{"If a Then ' note", 0}, {"x", 1}, {"End If", 0}});
  expectTabs({{"If a Then    '", 0}, {"x", 1}, {"End If", 0}});
  // A statement, then a comment.
  expectTabs({{"If a Then b = 1 ' note", 0}, {"x", 0}});
  // An apostrophe before " Then ": no correction.
  expectTabs({{"If a = \"'\" Then b", 0}, {"x", 1}});
  // A comment line opens nothing and is not corrected either.
  expectTabs({{"If a Then", 0}, {"' If a Then b", 1}, {"x", 1}});
  // " Then " anywhere in a line that opened nothing still takes one level back.
  expectTabs({{"For i = 1 To 2", 0}, {"x = y Then z", 1}, {"w", 0}});
}

TEST(TabulerModule, RowsMatchTheLineStartExactly) {
  // Rows without a trailing blank match any line that begins with their letters.
  expectTabs({{"Cases = 3", 0}, {"Elsewhere = 1", 1}, {"Private Subtotal As Long", 2}, {"x", 3}});
  // Rows with a trailing blank match the whole word only, or the word alone.
  expectTabs({{"For i = 1 To 2", 0},
              {"For j = 1 To 2", 1},
              {"NextItem = 2", 2},
              {"Next", 1},
              {"Next i", 0},
              {"DoEvents", 0},
              {"x", 0}});
  // Case matters, and the keyword must begin the line.
  expectTabs({{"if x then", 0}, {"x = 1: If y Then", 0}, {"z", 0}});
  // Keywords that neither table holds leave the level alone.
  expectTabs({{"Sub A()", 0},
              {"Function B()", 0},
              {"Friend Sub C()", 0},
              {"Static Sub D()", 0},
              {"Property Get P()", 0},
              {"End Property", 0},
              {"#Else", 0},
              {"Type T", 0},
              {"Enum E", 0},
              {"x", 0}});
  // End Type and End Enum still take one level back.
  expectTabs({{"If a Then", 0}, {"End Type", 0}, {"If b Then", 0}, {"End Enum", 0}, {"x", 0}});
}

TEST(TabulerModule, SelectionGetsBasePrefixAndStartsAtZero) {
  struct Case {
    std::int32_t startColumn;
    std::size_t blanks;
  };
  for (const Case c : {Case{1, 0}, Case{5, 4}, Case{100, 99}, Case{101, 99}, Case{5000, 99}}) {
    const std::vector<std::string> input = {"If a Then", "If b Then", "c", "  End If", "d"};
    const Result result = tabuler(input, {2, c.startColumn, 4});
    const std::string base(c.blanks, ' ');
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"If a Then", base + "If b Then", base + "\tc", base + "End If", "d"}))
        << "start column " << c.startColumn;
    EXPECT_EQ(result.beeps, 1);
  }
}

TEST(TabulerModule, CaretOrSingleLineSelectionTakesTheWholeModule) {
  const std::vector<std::string> input = {"If a Then", "b", "End If"};
  const std::vector<std::string> expected = {"If a Then", "\tb", "End If"};
  EXPECT_EQ(tabuler(input, {2, 7, 2}).lines, expected);
  EXPECT_EQ(tabuler(input, {3, 1, 3}).lines, expected);
}

TEST(TabulerModule, SelectionEndingAtALineStartIncludesIt) {
  // The environment reports such a selection with the next line as its end line.
  const Result result = tabuler({"x", "If a Then", "b", "c"}, {2, 1, 3});
  EXPECT_EQ(result.lines, (std::vector<std::string>{"x", "If a Then", "\tb", "c"}));
}

TEST(TabulerModule, NoCodeWindowOrNoLines) {
  MemoryLineSource closed({"  x"});
  closed.closeCodePane();
  const Result none = tabuler(closed);
  EXPECT_EQ(none.lines, std::vector<std::string>{"  x"});
  EXPECT_EQ(none.beeps, 0);

  const Result empty = tabuler(std::vector<std::string>{});
  EXPECT_TRUE(empty.lines.empty());
  EXPECT_EQ(empty.beeps, 1);
}

// Leading blanks and tabs, in any mix, are the indentation; trailing blanks go, trailing tabs
// and everything else stay.
TEST(TabulerModule, LeadingWhiteSpaceIsReplacedAndTheResultIsStable) {
  const std::vector<std::string> messy = {
      "\tPrivate Sub A()", " \t If x Then  ", "\t\t\ty = 1 \t ",    "  \tElse",     "\t  End If",   "\tSelect Case y",
      "Case 1\t",          "    \t",          "   If z Then w = 1", "\tEnd Select", "  End Sub   ", "",
  };
  const std::vector<std::string> expected = {
      "Private Sub A()", "\tIf x Then", "\t\ty = 1 \t",          "\tElse",       "\tEnd If", "\tSelect Case y",
      "\t\tCase 1\t",    "\t\t\t",      "\t\t\tIf z Then w = 1", "\tEnd Select", "End Sub",  "",
  };
  const Result once = tabuler(messy);
  EXPECT_EQ(once.lines, expected);
  EXPECT_EQ(tabuler(once.lines).lines, once.lines);

  for (const std::int32_t column : {1, 9, 300}) {
    const Selection selection{2, column, 11};
    const Result first = tabuler(messy, selection);
    EXPECT_EQ(first.lines[0], messy[0]);
    EXPECT_EQ(first.lines[11], messy[11]);
    EXPECT_EQ(tabuler(first.lines, selection).lines, first.lines) << "column " << column;
  }
}

}  // namespace
}  // namespace tamrin
