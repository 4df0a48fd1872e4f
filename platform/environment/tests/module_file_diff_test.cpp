// Bringing code lines to new ones by a line diff: the fewest changes, hidden lines kept after the
// code line they followed, and a large module with a few changes done in milliseconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "../src/module_line_diff.h"
#include "environment/module_file.h"
#include "module_file_reads_back.h"

namespace environment {
namespace {

using detail::diffLines;
using detail::LineChange;
using Lines = std::vector<std::string>;

// One line per character, so "abc" becomes three lines and the cases below can be written as short
// words.
Lines letters(std::string_view text) {
  Lines lines;
  for (const char c : text) lines.emplace_back(1, c);
  return lines;
}

// Replays the changes on the old list: copy the old lines up to a change, put in its new lines,
// skip the old ones it replaces. This needs changes in ascending order without overlap. For "abc"
// to "abXc" the change {2, 2, 2, 3} copies a and b, adds X and leaves c to the copy after the
// loop.
Lines applied(const Lines& before, const Lines& after, const std::vector<LineChange>& changes) {
  Lines lines;
  std::size_t kept = 0;
  for (const LineChange& change : changes) {
    lines.insert(lines.end(), before.begin() + static_cast<std::ptrdiff_t>(kept),
                 before.begin() + static_cast<std::ptrdiff_t>(change.oldBegin));
    lines.insert(lines.end(), after.begin() + static_cast<std::ptrdiff_t>(change.newBegin),
                 after.begin() + static_cast<std::ptrdiff_t>(change.newEnd));
    kept = change.oldEnd;
  }
  lines.insert(lines.end(), before.begin() + static_cast<std::ptrdiff_t>(kept), before.end());
  return lines;
}

// A replaced line counts twice, once as deleted and once as inserted: {1, 2, 1, 2} makes 2.
// fewestEdits counts in the same way.
std::size_t editCount(const std::vector<LineChange>& changes) {
  std::size_t count = 0;
  for (const LineChange& c : changes) count += (c.oldEnd - c.oldBegin) + (c.newEnd - c.newBegin);
  return count;
}

// The fewest inserted and deleted lines, from the longest common subsequence.
std::size_t fewestEdits(const Lines& a, const Lines& b) {
  // common[i][j] is the length of the longest common subsequence of a from i on and b from j on.
  // The extra row and column stay 0 for the empty rests, and filling from the end has each cell's
  // neighbours ready.
  std::vector<std::vector<std::size_t>> common(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  // Lines outside the common subsequence are deleted from one list or inserted from the other.
  // "abcb" and "bcbX" share "bcb", so 4 + 4 - 2 * 3 = 2.
  return a.size() + b.size() - 2 * common[0][0];
}

TEST(LineDiff, ChangesInPlace) {
  struct Case {
    std::string_view before;
    std::string_view after;
    std::vector<LineChange> changes;
  };
  // A change is old begin, old end, new begin, new end, from 0 with the ends excluded. From "abcb"
  // to "bcbX", {0, 1, 0, 0} deletes the first a and {4, 4, 3, 4} inserts X after the last old
  // line.
  const Case cases[] = {
      {"", "", {}},
      {"abc", "abc", {}},
      {"", "ab", {{0, 0, 0, 2}}},
      {"ab", "", {{0, 2, 0, 0}}},
      {"abc", "aXc", {{1, 2, 1, 2}}},
      {"abc", "abXc", {{2, 2, 2, 3}}},
      {"abcd", "ad", {{1, 3, 1, 1}}},
      {"abc", "xyz", {{0, 3, 0, 3}}},
      {"abcb", "bcbX", {{0, 1, 0, 0}, {4, 4, 3, 4}}},
      {"bcde", "XbcYdeZ", {{0, 0, 0, 1}, {2, 2, 3, 4}, {4, 4, 6, 7}}},
  };
  for (const Case& c : cases) {
    const Lines before = letters(c.before);
    const Lines after = letters(c.after);
    const std::vector<LineChange> changes = diffLines(before, after);
    EXPECT_EQ(applied(before, after, changes), after) << c.before << " -> " << c.after;
    EXPECT_EQ(editCount(changes), fewestEdits(before, after)) << c.before << " -> " << c.after;
    // The exact changes are compared last: several minimal answers can exist, and this fixes the
    // one chosen, while the two checks before tell a wrong answer from a merely different one.
    EXPECT_EQ(changes, c.changes) << c.before << " -> " << c.after;
  }
}

TEST(LineDiff, RandomListsGetTheFewestChangesAndBoundedOnesStillValidOnes) {
  // A fixed seed, so that a round that fails can be run again with the same lists.
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    std::uniform_int_distribution<int> size(0, 24);
    // Even rounds draw from three letters and so repeat lines often, which gives many equally good
    // matches; odd rounds draw from seven.
    std::uniform_int_distribution<int> letter(0, round % 2 == 0 ? 2 : 6);
    Lines before(static_cast<std::size_t>(size(random)));
    Lines after(static_cast<std::size_t>(size(random)));
    for (std::string& line : before) line = std::string(1, static_cast<char>('a' + letter(random)));
    for (std::string& line : after) line = std::string(1, static_cast<char>('a' + letter(random)));
    const std::vector<LineChange> changes = diffLines(before, after);
    ASSERT_EQ(applied(before, after, changes), after) << round;
    ASSERT_EQ(editCount(changes), fewestEdits(before, after)) << round;
    for (std::size_t i = 1; i < changes.size(); ++i) {
      // Strictly less, so at least one kept line lies between two changes; changes that touch have
      // to come as one.
      ASSERT_LT(changes[i - 1].oldEnd, changes[i].oldBegin) << round;
      ASSERT_LT(changes[i - 1].newEnd, changes[i].newBegin) << round;
    }
    // With tight limits as extra arguments the changes need only lead to the new list. Their
    // number is not checked here or in the next line.
    ASSERT_EQ(applied(before, after, diffLines(before, after, 1)), after) << round;
    ASSERT_EQ(applied(before, after, diffLines(before, after, 1024, 10)), after) << round;
  }
}

// Two procedures, each with an attribute after its first line, whose other lines are alike.
constexpr std::string_view kProcedures =
    "Attribute VB_Name = \"M\"\n"
    "Sub A()\n"
    "Attribute A.VB_UserMemId = 0\n"
    "End Sub\n"
    "\n"
    "Sub B()\n"
    "Attribute B.VB_Description = \"b\"\n"
    "End Sub\n";

TEST(ModuleFileDiff, HiddenLinesStayAfterTheCodeLineTheyFollowed) {
  struct Case {
    const char* rule;
    std::string_view before;
    Lines after;
    std::string_view expected;
  };
  // The new lists hold code lines only; hidden lines have to find their place from the old text.
  // In "every line new", a and b become c, d and e: the attribute followed the first replaced
  // line, so it follows the first new one. In the last row a code line that would read as an
  // attribute gets a leading space.
  const Case cases[] = {
      {"a procedure inserted between two",
       kProcedures,
       {"Sub A()", "End Sub", "", "Sub C()", "End Sub", "", "Sub B()", "End Sub"},
       "Attribute VB_Name = \"M\"\nSub A()\nAttribute A.VB_UserMemId = 0\nEnd Sub\n\nSub C()\nEnd Sub\n\n"
       "Sub B()\nAttribute B.VB_Description = \"b\"\nEnd Sub\n"},
      {"a line inserted after an attribute's line",
       kProcedures,
       {"Sub A()", "End Sub", "", "Sub B()", "x = 1", "End Sub"},
       "Attribute VB_Name = \"M\"\nSub A()\nAttribute A.VB_UserMemId = 0\nEnd Sub\n\n"
       "Sub B()\nAttribute B.VB_Description = \"b\"\nx = 1\nEnd Sub\n"},
      {"a procedure deleted: its attribute stays where it was",
       kProcedures,
       {"Sub B()", "End Sub"},
       "Attribute VB_Name = \"M\"\nAttribute A.VB_UserMemId = 0\n"
       "Sub B()\nAttribute B.VB_Description = \"b\"\nEnd Sub\n"},
      {"a line replaced keeps its attribute",
       kProcedures,
       {"Sub A()", "End Sub", "", "Public Sub B()", "End Sub"},
       "Attribute VB_Name = \"M\"\nSub A()\nAttribute A.VB_UserMemId = 0\nEnd Sub\n\n"
       "Public Sub B()\nAttribute B.VB_Description = \"b\"\nEnd Sub\n"},
      {"lines inserted in three places between matches",
       "a\nb\nAttribute x\nc\nd\nAttribute y\ne",
       {"a", "X", "b", "c", "Y", "d", "e", "Z"},
       "a\nX\nb\nAttribute x\nc\nY\nd\nAttribute y\ne\nZ"},
      {"the same line again after an attribute", "P\nAttribute x\nP\n", {"P", "P", "P"}, "P\nAttribute x\nP\nP\n"},
      {"one of the same lines deleted", "P\nAttribute x\nP\nP\n", {"P", "P"}, "P\nAttribute x\nP\n"},
      {"every line new", "a\nAttribute x\nb\n", {"c", "d", "e"}, "c\nAttribute x\nd\ne\n"},
      {"every line gone", "a\nAttribute x\nb\n", {}, "Attribute x\n"},
      {"repairs as in any edit", "a\nb\n", {"a", "Attribute c", "b"}, "a\n Attribute c\nb\n"},
  };
  for (const Case& c : cases) {
    ModuleFile file = ModuleFile::read(c.before);
    file.setCodeLinesByDiff(c.after);
    EXPECT_EQ(file.write(), c.expected) << c.rule;
    EXPECT_TRUE(readsBack(file)) << c.rule;
  }
}

// A module of 20,000 lines with attributes throughout, and the lines after an edit session.
struct LargeModule {
  // bytes is the whole file, attributes and header included; edited has code lines only, as
  // setCodeLinesByDiff takes them.
  std::string bytes;
  Lines edited;
};

// The lines of one function of the large module, an attribute line among them.
Lines functionLines(const std::string& name) {
  return {"Public Function " + name + "() As Long",
          "Attribute " + name + ".X = 1",
          "    Dim i As Long",
          "    For i = 1 To 10",
          "        " + name + " = " + name + " + i",
          "    Next i",
          "End Function",
          ""};
}

LargeModule largeModule() {
  LargeModule module;
  module.bytes = "VERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nAttribute VB_Name = \"Large\"\r\n";
  Lines code;
  // Each function adds seven code lines, so the loop stops after 2858 functions with 20,006 of
  // them, and the list is still above 20,000 when the test counts it.
  for (int procedure = 0; code.size() < 20'000; ++procedure) {
    for (const std::string& line : functionLines("P" + std::to_string(procedure))) {
      module.bytes += line + "\r\n";
      if (!line.starts_with("Attribute ")) code.push_back(line);
    }
  }
  module.edited = code;
  module.edited.erase(module.edited.begin() + 15'002, module.edited.begin() + 15'005);
  module.edited[9'000] = "    ' changed";
  module.edited.insert(module.edited.begin() + 4'000, {"    x = 1", "    y = 2"});
  module.edited.insert(module.edited.begin() + 20, "' new");
  return module;
}

TEST(ModuleFileDiff, ALargeModuleWithAFewChangesKeepsEveryHiddenLineInPlace) {
  const LargeModule large = largeModule();
  ModuleFile file = ModuleFile::read(large.bytes);
  ASSERT_GE(file.codeLines().size(), 20'000u);
  file.setCodeLinesByDiff(large.edited);
  EXPECT_EQ(file.codeLines(), large.edited);
  // An edit of code lines may neither lose nor add a hidden line, so the count is compared with a
  // fresh reading of the same bytes.
  EXPECT_EQ(file.hiddenLines().size(), ModuleFile::read(large.bytes).hiddenLines().size());
  EXPECT_TRUE(readsBack(file));

  // Every attribute still follows its function's first line.
  for (const HiddenLine& hidden : file.hiddenLines()) {
    // The first four lines of the file are its header, hidden lines that belong to no function.
    if (hidden.position < 4) continue;
    // The second value is the end of the code lines that come before the hidden one, so one less
    // is the code line it follows.
    const std::size_t codeLine = file.codeLinesWithin(0, hidden.position).second - 1;
    // "Attribute " is ten characters long and the name runs to the dot: in "Attribute P12.X = 1"
    // the dot is at 13, which leaves the three characters P12.
    const std::string name = hidden.text.substr(10, hidden.text.find('.') - 10);
    EXPECT_EQ(file.codeLines()[codeLine], "Public Function " + name + "() As Long") << hidden.text;
  }
}

// The search is capped, so lists this far apart still end with edits that give the new list.
TEST(LineDiff, LargeListsWithManyDifferencesStillGiveTheNewList) {
  Lines before(20'000);
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = std::to_string(i);
  struct Case {
    const char* rule;
    Lines after;
  };
  Lines shuffled = before;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  Lines unrelated(20'000);
  // The x keeps these lines from equalling any number in before, so the line put in at 10,000 is
  // the only one in common, and it stands far from its old place at 3.
  for (std::size_t i = 0; i < unrelated.size(); ++i) unrelated[i] = std::to_string(i % 7).append("x");
  unrelated[10'000] = before[3];
  const Case cases[] = {{"the same lines in another order", shuffled}, {"one line in common", unrelated}};
  for (const Case& c : cases) {
    const std::vector<LineChange> changes = diffLines(before, c.after);
    // Only the result is checked. The fewest edits are not promised under the cap, and the table
    // of fewestEdits would need some 400 million cells for lists of this length.
    EXPECT_EQ(applied(before, c.after, changes), c.after) << c.rule;
  }
}

}  // namespace
}  // namespace environment
