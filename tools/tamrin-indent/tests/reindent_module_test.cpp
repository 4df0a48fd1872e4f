// The command's work on one module file, in process: what changes, what stays, what is refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "errors.h"
#include "reindent_module.h"

namespace tamrin::cli {
namespace {

TEST(ReindentModule, OnlyTheIndentationOfCodeLinesChanges) {
  const std::string before =
      "\xEF\xBB\xBFVERSION 1.0 CLASS\r\n"
      "BEGIN\r\n"
      "  MultiUse = -1  'True\r\n"
      "END\r\n"
      "Attribute VB_Name = \"C\"\r\n"
      "Public Sub A()\r\n"
      "Attribute A.VB_UserMemId = 0\r\n"
      "  If x Then\n"
      "x = \"\x80\xE9\"   \r\n"
      "    End If\r\n"
      "End Sub";
  const std::string after =
      "\xEF\xBB\xBFVERSION 1.0 CLASS\r\n"
      "BEGIN\r\n"
      "  MultiUse = -1  'True\r\n"
      "END\r\n"
      "Attribute VB_Name = \"C\"\r\n"
      "Public Sub A()\r\n"
      "Attribute A.VB_UserMemId = 0\r\n"
      "\tIf x Then\n"
      "\t\tx = \"\x80\xE9\"\r\n"
      "\tEnd If\r\n"
      "End Sub";
  EXPECT_EQ(reindentModule(before), after);
  EXPECT_EQ(reindentModule(after), after);
}

TEST(ReindentModule, BlanksAfterACarriageReturnStayBeforeALineFeed) {
  // Without them, "x \r\n" would read back as the line "x " with a Windows line end.
  const std::string before = "If a Then\n  x \r \n  y \r \r\n  z \r ";
  const std::string after = "If a Then\n\tx \r \n\ty \r\r\n\tz \r";
  EXPECT_EQ(reindentModule(before), after);
  EXPECT_EQ(reindentModule(after), after);
}

TEST(ReindentModule, LinesThatWouldReadAsHiddenKeepTheirIndentation) {
  const std::string_view modules[] = {
      "  VERSION 1.0 CLASS\nBEGIN\nIf a Then\nEND\nb\n", " \xEF\xBB\xBFIf a Then\nb\n",
      "\tAttribute VB_Name = \"M\"\nIf a Then\nb\n",     "Sub A()\n  Attribute A.VB_UserMemId = 0\nEnd Sub\n",
      "VERSION 5.00\n\tObject = x\nIf a Then\nb\n",      "VERSION 5.00\n\tBegin VB.Form F\nIf a Then\nEnd\n",
  };
  for (const std::string_view module : modules) {
    const std::string once = reindentModule(module);
    EXPECT_EQ(once.substr(0, once.find('\n')), module.substr(0, module.find('\n'))) << module;
    EXPECT_EQ(reindentModule(once), once) << module;
  }
  // Where they cannot be taken for hidden lines, they are indented like any other.
  EXPECT_EQ(reindentModule("If a Then\n  Attribute x\n"), "If a Then\n\tAttribute x\n");
  EXPECT_EQ(reindentModule("x\n  VERSION 1\n"), "x\nVERSION 1\n");
}

TEST(ReindentModule, HeaderLinesAreNotCodeEvenWhenTheyLookLikeIt) {
  // Inside a form's block, "Caption = ..." lines would never open anything anyway; a header
  // line that begins like a keyword must not move the code's level either.
  const std::string form = "VERSION 5.00\nBegin VB.Form F\n   Tag = 1\n   If \nEnd\nPrivate Sub A()\nx\nEnd Sub\n";
  EXPECT_EQ(reindentModule(form),
            "VERSION 5.00\nBegin VB.Form F\n   Tag = 1\n   If \nEnd\nPrivate Sub A()\n\tx\nEnd Sub\n");
}

// A selection counts the file's own lines, hidden ones included, and covers the code lines in
// that range only; the level starts at 0 at the first of them.
TEST(ReindentModule, LinesSelectTheCodeLinesOfARange) {
  const std::string before =
      "Attribute VB_Name = \"M\"\n"     // 1
      "Public Sub A()\n"                // 2
      "Attribute A.VB_UserMemId = 0\n"  // 3
      "If x Then\n"                     // 4
      "y\n"                             // 5
      "End If\n"                        // 6
      "  z\n";                          // 7
  EXPECT_EQ(reindentModule(before, LineRange{3, 5, 1}),
            "Attribute VB_Name = \"M\"\nPublic Sub A()\nAttribute A.VB_UserMemId = 0\n"
            "If x Then\n\ty\nEnd If\n  z\n");
  EXPECT_EQ(reindentModule(before, LineRange{1, 7, 3}),
            "Attribute VB_Name = \"M\"\n  Public Sub A()\nAttribute A.VB_UserMemId = 0\n"
            "  \tIf x Then\n  \t\ty\n  \tEnd If\n  \tz\n");
}

TEST(ReindentModule, RangesThatCannotBeSelected) {
  const std::string module = "Attribute VB_Name = \"M\"\nx\nAttribute y\nz\n";
  struct Case {
    LineRange range;
    std::string_view message;
  };
  const Case cases[] = {
      {{1, 5}, "--lines: line 5 is beyond the last line (4)"},
      {{1, 3}, "--lines: lines 1 to 3 hold fewer than two code lines, so there is nothing to select"},
      {{3, 3}, "--lines: lines 3 to 3 hold fewer than two code lines, so there is nothing to select"},
  };
  for (const Case& c : cases) {
    try {
      reindentModule(module, c.range);
      ADD_FAILURE() << c.message;
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
  EXPECT_EQ(reindentModule(module, LineRange{2, 4}), module);
}

TEST(ReindentModule, AModuleThatWouldGrowBeyondItsRoomIsRefused) {
  // Every line opens a block, so the tabs grow with the square of the line count: line 36 is
  // the first to take the 100 lines beyond 1000 bytes.
  std::string nested;
  for (int i = 0; i < 100; ++i) nested += "If x\n";
  EXPECT_NO_THROW(reindentModule(nested, {}, std::size_t{100} * 100));
  try {
    reindentModule(nested, {}, 1000);
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), "Erreur dans Tamrin ligne :36: Mémoire insuffisante");
  }
}

}  // namespace
}  // namespace tamrin::cli
