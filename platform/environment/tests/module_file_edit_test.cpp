// Editing code lines: inserted and deleted lines around hidden lines, the line ends they take,
// and the repairs that keep every code line a code line once the file is read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "environment/module_file.h"
#include "environment/module_file_error.h"
#include "environment/packed_lines.h"
#include "module_file_reads_back.h"

namespace environment {
namespace {

using Lines = std::vector<std::string>;

// Hidden lines at the top, one among the code, Windows line ends, then Unix ones, and a last
// line without a line end.
constexpr std::string_view kClass =
    "VERSION 1.0 CLASS\r\n"
    "BEGIN\r\n"
    "  MultiUse = -1  'True\r\n"
    "END\r\n"
    "Attribute VB_Name = \"C\"\r\n"
    "Option Explicit\r\n"             // code 0
    "Public Property Get Item()\r\n"  // code 1
    "Attribute Item.VB_UserMemId = 0\r\n"
    "End Property\r\n"  // code 2
    "Sub A()\n"         // code 3
    "End Sub";          // code 4

// The first five lines of kClass, all hidden. The expected texts begin with them because no edit
// of code lines may move or change them.
constexpr std::string_view kHeader =
    "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"C\"\r\n";

// One edit and the whole file expected after it. The rule is printed when the case fails, so it
// has to tell the cases apart.
struct EditCase {
  const char* rule;
  std::string_view before;
  std::function<void(ModuleFile&)> edit;
  std::string expected;
};

// Each case reads its own file, so no edit builds on another, and EXPECT lets the remaining cases
// run after a failure. The bytes alone do not show that the lines keep their roles, so readsBack
// checks the edited file as well.
void checkEdits(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    ModuleFile file = ModuleFile::read(c.before);
    c.edit(file);
    EXPECT_EQ(file.write(), c.expected) << c.rule;
    EXPECT_TRUE(readsBack(file)) << c.rule;
  }
}

// Makes the edit without running it. The lambda holds copies, because checkEdits calls it after
// this function has returned and its parameter index is gone.
auto insert(std::size_t index, const Lines& lines) {
  return [index, lines](ModuleFile& file) { file.insertCodeLines(index, lines); };
}

auto erase(std::size_t index, std::size_t count) {
  return [index, count](ModuleFile& file) { file.deleteCodeLines(index, count); };
}

// Indexes count code lines only, from 0. In kClass the hidden Attribute line stands between code 1
// and code 2: insert(2, ...) writes behind it, and erase(1, 1) removes the Property Get line but
// leaves the Attribute line, which then follows Option Explicit.
TEST(ModuleFileEdits, HiddenLinesStayAfterTheCodeLineTheyFollowed) {
  // A std::string, since a string_view and a literal cannot be joined with +.
  const std::string header(kHeader);
  checkEdits({
      {"hidden lines at the top stay there; the new line takes the line end before it", kClass, insert(0, {"x"}),
       header + "x\r\nOption Explicit\r\nPublic Property Get Item()\r\nAttribute Item.VB_UserMemId = 0\r\n"
                "End Property\r\nSub A()\nEnd Sub"},
      {"an insertion before a code line goes after the hidden lines before it", kClass, insert(2, {"y", "z"}),
       header + "Option Explicit\r\nPublic Property Get Item()\r\nAttribute Item.VB_UserMemId = 0\r\n"
                "y\r\nz\r\nEnd Property\r\nSub A()\nEnd Sub"},
      {"after a Unix line end, a Unix line end", kClass, insert(4, {"w"}),
       header + "Option Explicit\r\nPublic Property Get Item()\r\nAttribute Item.VB_UserMemId = 0\r\n"
                "End Property\r\nSub A()\nw\nEnd Sub"},
      {"after the last line, which takes the nearest line end; the new last line has none", kClass, insert(5, {"z"}),
       header + "Option Explicit\r\nPublic Property Get Item()\r\nAttribute Item.VB_UserMemId = 0\r\n"
                "End Property\r\nSub A()\nEnd Sub\nz"},
      {"a deleted line's hidden line follows the line before it", kClass, erase(1, 1),
       header + "Option Explicit\r\nAttribute Item.VB_UserMemId = 0\r\nEnd Property\r\nSub A()\nEnd Sub"},
      {"deleting the last line leaves the line now last without a line end", kClass, erase(3, 2),
       header + "Option Explicit\r\nPublic Property Get Item()\r\nAttribute Item.VB_UserMemId = 0\r\n"
                "End Property"},
      {"deleting every code line leaves the hidden lines", kClass, erase(0, 5),
       header + "Attribute Item.VB_UserMemId = 0"},
      {"an inserted Attribute line stays code", kClass, insert(3, {"Attribute x = 1"}),
       header + "Option Explicit\r\nPublic Property Get Item()\r\nAttribute Item.VB_UserMemId = 0\r\n"
                "End Property\r\n Attribute x = 1\r\nSub A()\nEnd Sub"},
      {"the module's own lines", "a\nb\n", [](ModuleFile& file) { file.insertCodeLines(1, file.codeLines()); },
       "a\na\nb\nb\n"},
      {"nothing to insert or delete changes nothing", kClass,
       [](ModuleFile& file) {
         // Index 2 is in the middle and index 5 is one past the last code line; both are valid
         // positions when there is nothing to do.
         file.insertCodeLines(2, {});
         file.deleteCodeLines(5, 0);
       },
       std::string(kClass)},
  });
}

// A new line takes the line end before it, or else the one after it, or else a line feed. Whether
// the file ends with a line end stays as it was: "a" with x after it becomes "a\nx", but "a\r\n"
// becomes "a\r\nx\r\n". A text ending in a carriage return needs "\r\n" after it, because "a\r"
// followed by a bare line feed would read back as "a" with a Windows line end.
TEST(ModuleFileEdits, LineEndsOfNewLines) {
  checkEdits({
      {"an empty file", "", insert(0, {"a", "b"}), "a\nb"},
      {"an empty file, one line", "", insert(0, {"a"}), "a"},
      {"a byte order mark alone", "\xEF\xBB\xBF", insert(0, {"a"}),
       "\xEF\xBB\xBF"
       "a"},
      {"at the very top, the line end of the line after", "a\r\nb", insert(0, {"x", "y"}), "x\r\ny\r\na\r\nb"},
      {"at the very top of one line without a line end", "a", insert(0, {"x"}), "x\na"},
      {"after one line without a line end", "a", insert(1, {"x"}), "a\nx"},
      {"after a last line with a line end", "a\r\n", insert(1, {"x"}), "a\r\nx\r\n"},
      {"a file of hidden lines only", "Attribute VB_Name = \"M\"", insert(0, {"x"}), "Attribute VB_Name = \"M\"\nx"},
      {"a file of hidden lines only, with line ends", "Attribute a\r\nAttribute b\r\n", insert(0, {"x"}),
       "Attribute a\r\nAttribute b\r\nx\r\n"},
      {"a last line ending in a carriage return keeps it in its text", "a\r", insert(1, {"b"}), "a\r\r\nb"},
      {"so does a hidden one", "x\nAttribute a\r", insert(1, {"b"}), "x\nAttribute a\r\r\nb"},
      {"a new line ending in a carriage return", "a\nb\n", insert(1, {"c\r"}), "a\nc\r\r\nb\n"},
      {"deleting the only line", "a\n", erase(0, 1), ""},
      {"deleting the last of lines that end with one", "a\nb\n", erase(1, 1), "a\n"},
      {"deleting before a hidden last line", "a\r\nAttribute b", erase(0, 1), "Attribute b"},
      {"deleting the last line after a hidden one", "Attribute a\r\nb", erase(0, 1), "Attribute a"},
      {"the byte order mark stays",
       "\xEF\xBB\xBF"
       "a\r\nb",
       erase(0, 1),
       "\xEF\xBB\xBF"
       "b"},
      // Without a line end, an empty last line would not be there to read.
      {"an empty new last line keeps a line end", "a", insert(1, {""}), "a\n\n"},
      {"so does an empty line left last", "a\r\n\r\nb", erase(2, 1), "a\r\n\r\n"},
      {"or replaced last by a diff", "a\nb",
       [](ModuleFile& file) {
         // "a\n" would read back as the single line "a", so the empty second line is written with
         // a line end of its own.
         file.setCodeLinesByDiff(std::vector<std::string>{"a", ""});
       },
       "a\n\n"},
  });
}

// Lines that were code further down could be read as part of the header once nothing stands before
// them. A blank in front prevents that for Object, VERSION and a byte order mark; a Begin line is
// recognised behind blanks and needs a tab. Only the line that comes first is at risk: of the two
// Object lines inserted, the second follows a code line and stays as given.
TEST(ModuleFileEdits, ALineThatComesToTheTopStaysCode) {
  checkEdits({
      {"an Object line after the header", "VERSION 5.00\nx\nObject = 1\n", erase(0, 1), "VERSION 5.00\n Object = 1\n"},
      {"a block after the header, found behind blanks", "VERSION 5.00\nx\nBegin VB.Form F\n", erase(0, 1),
       "VERSION 5.00\n\tBegin VB.Form F\n"},
      {"a VERSION line at the top", "x\nVERSION 1.0 CLASS\n", erase(0, 1), " VERSION 1.0 CLASS\n"},
      {"a byte order mark at the top", "x\n\xEF\xBB\xBFy\n", erase(0, 1), " \xEF\xBB\xBFy\n"},
      {"inserted at the top", "VERSION 5.00\nx\n", insert(0, {"Object = 2", "Object = 3"}),
       "VERSION 5.00\n Object = 2\nObject = 3\nx\n"},
      {"after a header with a block, anything goes", "VERSION 1.0 CLASS\nBEGIN\nEND\nx\nBegin\n", erase(0, 1),
       "VERSION 1.0 CLASS\nBEGIN\nEND\nBegin\n"},
      {"behind top Attribute lines, VERSION is code", "Attribute a\nx\nVERSION 1\n", erase(0, 1),
       "Attribute a\nVERSION 1\n"},
  });
}

// kClass has five code lines, so 5 is a valid place to insert but not a line to replace, and 6 is
// out of range even with nothing to insert or delete. A deletion of two from 4 would reach past
// the end. All calls share one file, so the last check shows that none of them left a partial edit
// behind.
TEST(ModuleFileEdits, BadArgumentsChangeNothing) {
  ModuleFile file = ModuleFile::read(kClass);
  // A line feed inside a text would make two lines of one, which would shift the index of every
  // line after it.
  const Lines newLine = {"a\nb"};
  EXPECT_THROW(file.insertCodeLines(6, {}), std::out_of_range);
  EXPECT_THROW(file.insertCodeLines(0, newLine), std::invalid_argument);
  EXPECT_THROW(file.deleteCodeLines(4, 2), std::out_of_range);
  EXPECT_THROW(file.deleteCodeLines(6, 0), std::out_of_range);
  EXPECT_THROW(file.replaceCodeLine(5, "x"), std::out_of_range);
  EXPECT_THROW(file.replaceCodeLine(0, "x\ny"), std::invalid_argument);
  EXPECT_THROW(file.setCodeLinesByDiff(newLine), std::invalid_argument);
  EXPECT_EQ(file.write(), kClass);
}

// With no End, whatever follows is read as part of the block, so a line added there could not come
// back as code. The file must still be readable and writable as it is.
TEST(ModuleFileEdits, AHeaderBlockThatNeverEndsTakesNoCodeLines) {
  constexpr std::string_view bytes = "VERSION 5.00\r\nBegin VB.Form F\r\n   Caption = \"F\"\r\n";
  ModuleFile file = ModuleFile::read(bytes);
  EXPECT_FALSE(file.acceptsCodeLines());
  EXPECT_TRUE(ModuleFile::read("VERSION 5.00\nBegin VB.Form F\nEnd\n").acceptsCodeLines());
  try {
    file.insertCodeLines(0, Lines{"x"});
    // Reached only if nothing was thrown; without it, a missing exception would pass unnoticed.
    ADD_FAILURE() << "inserted";
  } catch (const ModuleFileError& error) {
    EXPECT_STREQ(error.what(), "the header's Begin block never ends, so no code line can follow it");
  }
  EXPECT_THROW(file.setCodeLinesByDiff(Lines{"x"}), ModuleFileError);
  // Asking for no lines is no edit here, so neither call throws, and the bytes stay the same.
  file.setCodeLinesByDiff(Lines{});
  file.insertCodeLines(0, Lines{});
  EXPECT_EQ(file.write(), bytes);
}

// What replaceCodeLine stores: the re-indenter's cases keep today's texts, other texts get the
// least that keeps them code lines.
struct RepairCase {
  // The line at index in file is the one replaced. It matters beyond its place, because its
  // indentation and trailing blanks may be taken over into stored.
  const char* rule;
  std::string_view file;
  std::size_t index;
  std::string_view text;
  std::string_view stored;
};

// Two sources of blanks meet here. If the current line already has what keeps the text code, that
// is kept: "Attribute A.B = 0" over "  Attribute A.B = 0" gets its two blanks back. Otherwise one
// is added: "Attribute z" over "y" becomes " Attribute z". A carriage return at the end is a
// danger only before a bare line feed, so "c\r" gets a blank there but not before "\r\n" or at the
// end of the file.
constexpr RepairCase kRepairs[] = {
    {"an indented Attribute line keeps its indentation", "Sub A()\n  Attribute A.B = 0\nEnd Sub\n", 1,
     "Attribute A.B = 0", "  Attribute A.B = 0"},
    {"and its trailing blanks", "x\n\tAttribute y  \n", 1, "Attribute y", "\tAttribute y  "},
    {"a re-indentation with blanks in front", "VERSION 5.00\n\tBegin VB.Form F\nx\n", 0, "  Begin VB.Form F",
     "\tBegin VB.Form F"},
    {"a VERSION line behind blanks at the top", "  VERSION 1.0 CLASS\nx\n", 0, "VERSION 1.0 CLASS",
     "  VERSION 1.0 CLASS"},
    {"blanks after a carriage return stay", "a\n  x \r \n", 1, "\tx \r", "\tx \r "},
    {"all of them", "a\n  y \r   \nb", 1, "\ty \r", "\ty \r   "},
    {"another Attribute line gets a blank", "x\ny\n", 1, "Attribute z", " Attribute z"},
    {"another VERSION line at the top", "x\ny\n", 0, "VERSION 1.0 CLASS", " VERSION 1.0 CLASS"},
    {"another byte order mark at the top", "x\ny\n", 0, "\xEF\xBB\xBFz", " \xEF\xBB\xBFz"},
    {"an Object line after the header", "VERSION 5.00\nx\n", 0, "Object = 1", " Object = 1"},
    {"a block after the header, which blanks do not stop", "VERSION 5.00\nx\n", 0, "Begin VB.Form F",
     "\tBegin VB.Form F"},
    {"a carriage return before a line feed gets a blank", "a\nb\n", 0, "c\r", "c\r "},
    {"the current line's trailing blanks follow no carriage return", "a  \nb\n", 0, "c\r", "c\r "},
    {"before a Windows line end it stays", "a\r\nb", 0, "c\r", "c\r"},
    {"on a last line without a line end it stays", "a\nb", 1, "c\r", "c\r"},
    {"both at once", "x\ny\n", 1, "Attribute z\r", " Attribute z\r "},
    {"Attribute without its blank is code", "x\ny\n", 1, "Attributes", "Attributes"},
    {"a plain text", "x\ny\n", 1, "\t\tz = 1", "\t\tz = 1"},
};

// repairedCodeLine tells in advance what replaceCodeLine will store, so both must give the same
// text.
TEST(ModuleFileEdits, RepairedCodeLines) {
  for (const RepairCase& c : kRepairs) {
    ModuleFile file = ModuleFile::read(c.file);
    // Asked before the replacement, since the answer depends on the line that is there now.
    EXPECT_EQ(file.repairedCodeLine(c.index, c.text), c.stored) << c.rule;
    file.replaceCodeLine(c.index, c.text);
    EXPECT_EQ(file.codeLines()[c.index], c.stored) << c.rule;
    EXPECT_TRUE(readsBack(file)) << c.rule;
  }
}

// Read into packed lines, a module writes others in their place with the same repairs, from the
// current texts that it kept aside; it takes no edit meanwhile.
TEST(ModuleFileEdits, PackedLinesAreWrittenRepaired) {
  for (const RepairCase& c : kRepairs) {
    PackedLines read;
    // The code lines go into read instead of the file object, which keeps what it needs to put
    // others in their place.
    const ModuleFile packed = ModuleFile::read(c.file, read);
    PackedLines lines;
    // Every line is passed, changed or not; the lines are matched by position.
    for (std::size_t i = 0; i < read.size(); ++i) lines.push_back(i == c.index ? c.text : read[i]);
    const std::string written = packed.write(lines);
    EXPECT_EQ(ModuleFile::read(written).codeLines()[c.index], c.stored) << c.rule;
    ModuleFile file = ModuleFile::read(c.file);
    file.replaceCodeLine(c.index, c.text);
    // Writing packed lines must give the same bytes as replacing the one line in a file read the
    // usual way.
    EXPECT_EQ(written, file.write()) << c.rule;
  }

  PackedLines read;
  ModuleFile file = ModuleFile::read(kClass, read);
  // Empty although kClass has five code lines: they are in read. Hence the calls below fail with
  // logic_error, even the deletion of no lines, which an ordinary file accepts.
  EXPECT_TRUE(file.codeLines().empty());
  EXPECT_THROW(file.write(), std::logic_error);
  EXPECT_THROW(file.insertCodeLines(0, Lines{"x"}), std::logic_error);
  EXPECT_THROW(file.deleteCodeLines(0, 0), std::logic_error);
  EXPECT_THROW(file.replaceCodeLine(0, "x"), std::logic_error);
  EXPECT_THROW(file.setCodeLinesByDiff(Lines{"x"}), std::logic_error);
  // The refused calls changed nothing, and the lines given back as they were read give the
  // original bytes.
  EXPECT_EQ(file.write(read), kClass);
  PackedLines fewer;
  fewer.push_back("x");
  // One line for a file of five: packed lines can replace texts but not add or remove lines.
  EXPECT_THROW(file.write(fewer), std::invalid_argument);
  PackedLines withLineFeed;
  for (std::size_t i = 0; i < read.size(); ++i) withLineFeed.push_back(i == 1 ? "x\ny" : read[i]);
  EXPECT_THROW(file.write(withLineFeed), std::invalid_argument);
  // The other way round, a file that holds its own code lines does not take packed ones.
  EXPECT_THROW(ModuleFile::read(kClass).write(read), std::logic_error);
}

TEST(ModuleFileEdits, PackedLinesRepairEachChangedLine) {
  PackedLines read;
  const ModuleFile file = ModuleFile::read("Sub A()\n  Attribute A.B = 0\r\n  x \r \nEnd Sub", read);
  PackedLines lines;
  for (const std::string_view line : {"Sub A()", "Attribute A.B = 0", "\tx \r", "Attribute y"}) lines.push_back(line);
  const std::string written = file.write(lines);
  EXPECT_EQ(written, "Sub A()\n  Attribute A.B = 0\r\n\tx \r \n Attribute y");
  EXPECT_EQ(ModuleFile::read(written).codeLines(),
            (Lines{"Sub A()", "  Attribute A.B = 0", "\tx \r ", " Attribute y"}));
}

// What is left of a line once indentation and trailing blanks are gone: repairs only ever add
// or keep those.
std::string_view content(std::string_view line) {
  // Tabs are dropped in front only, and a carriage return counts as content: "\ty \r " gives "y
  // \r". A line of blanks alone gives an empty text.
  const std::size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return line.substr(begin, line.find_last_not_of(' ') - begin + 1);
}

// Returns copies, so a list taken before an edit can be compared with one taken after it.
std::vector<std::string> hiddenTexts(const ModuleFile& file) {
  std::vector<std::string> texts;
  for (const HiddenLine& line : file.hiddenLines()) texts.push_back(line.text);
  return texts;
}

// Runs random edits on random files and applies the same edits to a plain vector. After each step
// the code lines must match the vector except for blanks, the hidden lines must be unchanged, and
// the file must read back.
TEST(ModuleFileEdits, RandomEditsOfTrickyLinesAlwaysReadBack) {
  // Lines that are hidden in one place and code in another, that a repair must change, and
  // bytes of both encodings; the editor's texts are UTF-8 and hold no byte order mark in a
  // Windows-1252 file, which could not be written.
  const std::vector<std::string> utf8 = {"x",
                                         "",
                                         " ",
                                         "Attribute a",
                                         "  Attribute b",
                                         "VERSION 5.00",
                                         " VERSION 1.0 CLASS",
                                         "Object = 1",
                                         "Begin VB.Form F",
                                         "\tBegin",
                                         "End",
                                         "BEGIN",
                                         "x\r",
                                         "y \r ",
                                         "caf\xC3\xA9",
                                         "\xC3\xAF\xC2\xBB\xC2\xBFz",
                                         "\xEF\xBB\xBFz"};
  // The two added texts hold the byte E9 on its own, which is not UTF-8. They go only into the
  // files' first bytes, where one of them makes the whole file Windows-1252.
  std::vector<std::string> bytesPool = utf8;
  bytesPool.insert(bytesPool.end(), {"caf\xE9", "Attribute c = \"\xE9\""});
  // Leaves out the last entry, the byte order mark, which therefore has to stay last in utf8.
  const std::vector<std::string> latin(utf8.begin(), utf8.end() - 1);
  // The Windows line end is listed twice so that it is drawn twice as often.
  const char* const ends[] = {"\n", "\r\n", "\r\n"};
  // The fixed seed repeats the same files and edits on each run, so the round and step in a
  // failure message can be found again.
  std::mt19937 random(5);
  // Gives 0 to n - 1. n must not be 0, as n - 1 would wrap round; that is why the callers add 1 to
  // counts that may be 0.
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 300; ++round) {
    std::string bytes = round % 3 == 0 ? "\xEF\xBB\xBF" : "";
    const std::size_t lines = pick(8);
    for (std::size_t i = 0; i < lines; ++i) bytes += bytesPool[pick(bytesPool.size())] + ends[pick(3)];
    // In about half of the rounds the file ends in a line without a line end, or in nothing more
    // than the lines before.
    if (pick(2) == 0) bytes += bytesPool[pick(bytesPool.size())];
    ModuleFile file = ModuleFile::read(bytes);
    // A Begin line drawn after a VERSION line may open a block that never ends; such a file
    // refuses the edits.
    if (!file.acceptsCodeLines()) continue;
    // Edits may take out the last code byte that UTF-8 refuses, and the file would read back as
    // UTF-8 (see write()); a hidden line keeps a Windows-1252 file what it is.
    const auto windows1252 = [](const HiddenLine& line) { return line.text.find('\xE9') != std::string::npos; };
    if (file.encoding() == Encoding::Windows1252 &&
        std::none_of(file.hiddenLines().begin(), file.hiddenLines().end(), windows1252)) {
      continue;
    }
    const std::vector<std::string>& pool = file.encoding() == Encoding::Utf8 ? utf8 : latin;
    // Taken once, before the first step, so all twelve steps are held to the hidden lines the file
    // started with.
    const std::vector<std::string> hidden = hiddenTexts(file);
    for (int step = 0; step < 12; ++step) {
      // Starts from the file's own lines at every step, not from the last expected ones, since
      // repairs may have added blanks to them.
      std::vector<std::string> expected = file.codeLines();
      const std::size_t count = expected.size();
      std::vector<std::string> fresh(pick(3));
      for (std::string& line : fresh) line = pool[pick(pool.size())];
      switch (pick(4)) {
        case 0: {
          const std::size_t at = pick(count + 1);
          file.insertCodeLines(at, fresh);
          expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), fresh.begin(), fresh.end());
          break;
        }
        case 1: {
          const std::size_t at = pick(count + 1);
          // From none up to all the lines left: with at equal to count, only 0 can be drawn.
          const std::size_t n = pick(count - at + 1);
          file.deleteCodeLines(at, n);
          expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at),
                         expected.begin() + static_cast<std::ptrdiff_t>(at + n));
          break;
        }
        case 2: {
          // Goes on to the next step, since this continue belongs to the loop and not to the
          // switch.
          if (count == 0) continue;
          const std::size_t at = pick(count);
          expected[at] = pool[pick(pool.size())];
          // An empty last line without a line end is written as nothing, as documented.
          if (at + 1 == count && expected[at].empty()) expected[at] = "x";
          // Only line at can differ. If the same text was drawn again, nothing is replaced.
          for (std::size_t i = 0; i < count; ++i) {
            if (expected[i] != file.codeLines()[i]) file.replaceCodeLine(i, expected[i]);
          }
          break;
        }
        default:
          // Up to two lines go in at separate places and perhaps one comes out, so
          // setCodeLinesByDiff has to find several changes at once. The place is drawn from the
          // size as it grows.
          for (const std::string& line : fresh)
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(pick(expected.size() + 1)), line);
          if (!expected.empty() && pick(2) == 0)
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(pick(expected.size())));
          file.setCodeLinesByDiff(expected);
          break;
      }
      // Must come before the loop, which uses the expected size to index the file's lines.
      ASSERT_EQ(file.codeLines().size(), expected.size()) << round << ":" << step;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        // Compares without outer blanks, because a repair may add or keep them: "Attribute a" may
        // be stored as " Attribute a".
        ASSERT_EQ(content(file.codeLines()[i]), content(expected[i])) << round << ":" << step << ":" << i;
      }
      ASSERT_EQ(hiddenTexts(file), hidden) << round << ":" << step;
      ASSERT_TRUE(readsBack(file)) << round << ":" << step << ": " << file.write();
    }
  }
}

}  // namespace
}  // namespace environment
