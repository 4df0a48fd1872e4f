// Reading module files into code lines and hidden lines, and writing them back.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "environment/module_file.h"
#include "environment/packed_lines.h"

namespace environment {
namespace {

// Checks how a module's bytes split into code lines and hidden lines, and that writing puts them
// back together. The tests read short literals with ModuleFile::read, then compare the lines, line
// ends, positions or written bytes with expected values. Two small helpers reduce a file to plain
// string lists, so that a failed comparison prints the lines themselves. No state is shared
// between tests, so they can run in any order.
std::vector<std::string> codeLines(const ModuleFile& file) { return file.codeLines(); }

// Drops the positions and keeps only the texts; a test that cares where a hidden line stands asks
// file.hiddenLines() directly.
std::vector<std::string> hiddenLines(const ModuleFile& file) {
  std::vector<std::string> lines;
  for (const HiddenLine& line : file.hiddenLines()) lines.push_back(line.text);
  return lines;
}

TEST(ModuleFile, WritesBackEveryByteItRead) {
  const std::string_view files[] = {
      "",
      "\n",
      "\r\n\r\n",
      "a",
      "a\r\nb\nc",
      "a\r\nb\r\n",
      "a\rb\r",        // a lone carriage return ends no line
      "\xEF\xBB\xBF",  // a byte order mark and nothing else
      "\xEF\xBB\xBFVERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nx = 1",
      "caf\xE9 = \"\x80\x9F\xFF\"\r\n",  // Windows-1252 bytes, not UTF-8
      "\xEF\xBB",                        // half a byte order mark is text
      "x\n\n\n",
  };
  for (const std::string_view bytes : files) {
    // Nothing is edited in between, so mixed line ends, a missing last line end, the byte order
    // mark and bytes that are not UTF-8 must all survive the round trip.
    EXPECT_EQ(ModuleFile::read(bytes).write(), bytes);
  }
}

TEST(ModuleFile, SplitsLinesAtLineFeeds) {
  const ModuleFile file = ModuleFile::read("a\r\nb\nc\r");
  // The last carriage return has no line feed after it, so it stays in the text as "c\r" and the
  // line's end is None.
  EXPECT_EQ(file.codeLines(), (std::vector<std::string>{"a", "b", "c\r"}));
  EXPECT_EQ(file.lineEnd(0), LineEnd::CrLf);
  EXPECT_EQ(file.lineEnd(1), LineEnd::Lf);
  EXPECT_EQ(file.lineEnd(2), LineEnd::None);
  EXPECT_EQ(ModuleFile::read("").lineCount(), 0u);
  // A line feed ends a line without starting another: "\n" is one empty line, while an empty file
  // has none.
  EXPECT_EQ(ModuleFile::read("\n").lineCount(), 1u);
}

TEST(ModuleFile, ClassHeaderAndAttributesAreHidden) {
  const ModuleFile file = ModuleFile::read(
      "VERSION 1.0 CLASS\r\n"
      "BEGIN\r\n"
      "  MultiUse = -1  'True\r\n"
      "END\r\n"
      "Attribute VB_Name = \"C\"\r\n"
      "Attribute VB_Exposed = False\r\n"
      "Option Explicit\r\n"
      "Public Property Get Item() As Long\r\n"
      "Attribute Item.VB_UserMemId = 0\r\n"
      "  Attribute x\r\n"
      "AttributeX = 1\r\n"
      "End Property\r\n");
  EXPECT_EQ(hiddenLines(file), (std::vector<std::string>{"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                                         "Attribute VB_Name = \"C\"", "Attribute VB_Exposed = False",
                                                         "Attribute Item.VB_UserMemId = 0"}));
  EXPECT_EQ(codeLines(file), (std::vector<std::string>{"Option Explicit", "Public Property Get Item() As Long",
                                                       "  Attribute x", "AttributeX = 1", "End Property"}));
  EXPECT_EQ(file.hiddenLines()[6].position, 8u);
  EXPECT_EQ(file.positionOfCodeLine(0), 6u);
  EXPECT_EQ(file.positionOfCodeLine(1), 7u);
  EXPECT_EQ(file.positionOfCodeLine(2), 9u);
  EXPECT_EQ(file.positionOfCodeLine(4), 11u);
}

TEST(ModuleFile, FormHeaderTakesObjectLinesAndNestedBlocks) {
  const ModuleFile file = ModuleFile::read(
      "VERSION 5.00\n"
      "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"\n"
      "Object = \"*\\G{00}#1.0#0\"; \"x.ocx\"\n"
      "Begin VB.Form Form1 \n"
      "   Caption = \"Form1\"\n"
      "   BeginProperty Font \n"
      "      Name = \"Arial\"\n"
      "   EndProperty\n"
      "   Begin VB.CommandButton Command1 \n"
      "      Caption = \"If x Then\"\n"
      "   End\n"
      "   BEGIN\n"
      "   END\n"
      "End\n"
      "Attribute VB_Name = \"Form1\"\n"
      "Private Sub Command1_Click()\n"
      "End\n"
      "End Sub\n");
  // The header ends only when its outermost block closes: depth goes 1, 2, 1, 2, 1, 0 over the
  // form, the button and the bare BEGIN, whatever the case of the keywords. That hides 14 lines,
  // and the Attribute line makes 15. The later "End" inside the Sub is therefore code.
  EXPECT_EQ(hiddenLines(file).size(), 15u);
  EXPECT_EQ(codeLines(file), (std::vector<std::string>{"Private Sub Command1_Click()", "End", "End Sub"}));
}

TEST(ModuleFile, HeaderEdges) {
  struct Case {
    const char* rule;
    std::string_view bytes;
    // How many lines remain code. Since the others are hidden, this number shows where the header
    // was taken to end.
    std::size_t codeLines;
  };
  // With "Objects" only x stays code, so beginning with Object is enough to be hidden. In the tab
  // case "\tEnd" does not close the block and the next "End" does, which again leaves only x.
  const Case cases[] = {
      {"a byte order mark is looked past", "\xEF\xBB\xBFVERSION 1.0 CLASS\nBEGIN\nEND\nx\n", 1},
      {"a block that never closes runs to the end", "VERSION 5.00\nBegin VB.Form F\nx\ny\n", 0},
      {"VERSION alone", "VERSION 1.0 CLASS\nx\ny\n", 2},
      {"Object lines without a block", "VERSION 5.00\nObject = 1\nObjects\nx\n", 1},
      {"the block must follow at once", "VERSION 5.00\nx\nBEGIN\nEND\n", 3},
      {"only the first line can be VERSION", "x\nVERSION 1.0 CLASS\nBEGIN\nEND\n", 4},
      {"VERSION needs its blank", "VERSION1.0\nBEGIN\nEND\n", 3},
      {"VERSION at the first character", " VERSION 1.0\nBEGIN\nEND\n", 3},
      {"Begin and End trimmed of blanks", "VERSION 5.00\n  Begin  \n End \nx\n", 1},
      {"tabs are not trimmed", "VERSION 5.00\nBegin\n\tEnd\nEnd\nx\n", 1},
      {"Beginning opens no block", "VERSION 5.00\nBeginning\nEnd\n", 2},
      {"Attribute lines at the top without a header", "Attribute VB_Name = \"M\"\nx\n", 1},
      {"Attribute needs its blank", "Attribute\nAttribute=1\n", 2},
  };
  for (const Case& c : cases) {
    const ModuleFile file = ModuleFile::read(c.bytes);
    EXPECT_EQ(file.codeLines().size(), c.codeLines) << c.rule;
    EXPECT_EQ(file.write(), c.bytes) << c.rule;
  }
}

TEST(ModuleFile, TellsWhichTextsWouldReadAsHiddenLines) {
  struct Case {
    std::string_view file;
    // Index among the code lines, not the file lines: in "VERSION 5.00\nObject = 1\nx\n", 0 means
    // x.
    std::size_t line;
    std::string_view text;
    bool hidden;
  };
  // The answer depends on what stands before the line. "Object = 2" is hidden right after VERSION
  // and Object lines, but not once an Attribute line has come between. A byte order mark counts
  // only at the very start of a file that has none yet; after an existing mark it is plain text.
  const Case cases[] = {
      {"x\ny\n", 1, "Attribute x", true},
      {"x\ny\n", 1, " Attribute x", false},
      {"x\ny\n", 0, "VERSION 1.0 CLASS", true},
      {"x\ny\n", 1, "VERSION 1.0 CLASS", false},
      {"x\ny\n", 0, "\xEF\xBB\xBFx", true},
      {"\xEF\xBB\xBFx\ny\n", 0, "\xEF\xBB\xBFx", false},
      {"VERSION 5.00\nObject = 1\nx\n", 0, "Object = 2", true},
      {"VERSION 5.00\nx\n", 0, "  Begin VB.Form F ", true},
      {"VERSION 5.00\nx\ny\n", 1, "Begin", false},
      {"VERSION 1.0 CLASS\nBEGIN\nEND\nx\n", 0, "BEGIN", false},
      {"VERSION 5.00\nAttribute a\nx\n", 0, "Object = 2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModuleFile::read(c.file).wouldHide(c.line, c.text), c.hidden) << c.file << c.text;
  }
}

// Edited in place or written from packed lines, code lines keep their places among the hidden
// lines, and their line ends.
TEST(ModuleFile, EditedCodeLinesKeepTheirPlacesAndLineEnds) {
  // The literal is split after \xBF because the A of Attribute is a hexadecimal digit and would
  // otherwise be read as part of the escape.
  constexpr std::string_view bytes =
      "\xEF\xBB\xBF"
      "Attribute VB_Name = \"M\"\r\nSub A()\r\n  x\nEnd Sub";
  constexpr std::string_view edited =
      "\xEF\xBB\xBF"
      "Attribute VB_Name = \"M\"\r\nSub A()\r\n\tx\nEnd Sub ";
  ModuleFile file = ModuleFile::read(bytes);
  file.replaceCodeLine(1, "\tx");
  file.replaceCodeLine(2, "End Sub ");
  EXPECT_EQ(file.write(), edited);

  PackedLines read;
  const ModuleFile packed = ModuleFile::read(bytes, read);
  PackedLines lines;
  lines.push_back("Sub A()");
  lines.push_back("\tx");
  // Two lines cannot fill the file's three code places, so write throws. Once the third is added,
  // the same call gives the edited bytes.
  EXPECT_THROW(packed.write(lines), std::invalid_argument);
  lines.push_back("End Sub ");
  EXPECT_EQ(packed.write(lines), edited);
}

TEST(ModuleFile, CodeLinesWithinARangeOfFileLines) {
  // File lines: 0 hidden, 1 code, 2 hidden, 3 code, 4 code.
  const ModuleFile file = ModuleFile::read("Attribute a\nx\nAttribute b\ny\nz\n");
  using Range = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(file.codeLinesWithin(0, 4), (Range{0, 3}));
  EXPECT_EQ(file.codeLinesWithin(2, 3), (Range{1, 2}));
  EXPECT_EQ(file.codeLinesWithin(0, 0), (Range{0, 0}));
  // A range with only hidden lines gives an empty result at the next code line's index, here 1.
  EXPECT_EQ(file.codeLinesWithin(2, 2), (Range{1, 1}));
  EXPECT_EQ(file.codeLinesWithin(4, 4), (Range{2, 3}));
  // An end past the last file line is cut off at the last code line.
  EXPECT_EQ(file.codeLinesWithin(3, 9), (Range{1, 3}));
  EXPECT_EQ(ModuleFile::read("").codeLinesWithin(0, 0), (Range{0, 0}));
}

}  // namespace
}  // namespace environment
