// The edits between a text and its re-indented text, line by line: the leading run and the rest
// of a line each give an edit of what differs only, starting and ending between characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indentation_edits.h"

namespace tamrin::lsp {
namespace {

struct Expected {
  std::size_t begin;
  std::size_t end;
  std::string text;
};

TEST(IndentationEdits, KeepOnlyWhatDiffers) {
  const struct {
    std::string before;
    std::string after;
    std::vector<Expected> edits;
  } cases[] = {
      {"a\r\n", "a\r\n", {}},
      {"  x = 1   \r\n", "\tx = 1\r\n", {{0, 2, "\t"}, {7, 10, ""}}},
      {"\t x\n", "\t\t\tx\n", {{1, 2, "\t\t"}}},  // the common tab stays
      {"\t\tx\n", "\t\tx  \n", {{3, 3, "  "}}},
      {"  \n\t\n", "\t\n\n", {{0, 2, "\t"}, {3, 4, ""}}},  // lines of blanks only
      {"x\r  \n", "x\r \n", {{3, 4, ""}}},                 // after a "\r" within a line
      {"\xC3\xA9\n", "\xC3\xA8\n", {{0, 2, "\xC3\xA8"}}},  // é to è: never half a character
      {"\xE2\x82\xAC \n", "\xE2\x82\xAD \n", {{0, 3, "\xE2\x82\xAD"}}},
      {"a\nb\n", "a\n", {{2, 4, ""}}},  // lines counted apart: the rest is one edit
  };
  for (const auto& c : cases) {
    std::vector<ByteEdit> edits;
    forEachEdit(c.before, c.after, [&](const ByteEdit& edit) {
      edits.push_back(edit);
      return true;
    });
    ASSERT_EQ(edits.size(), c.edits.size()) << testing::PrintToString(c.before);
    for (std::size_t i = 0; i < edits.size(); ++i) {
      EXPECT_EQ(edits[i].begin, c.edits[i].begin) << testing::PrintToString(c.before) << " edit " << i;
      EXPECT_EQ(edits[i].end, c.edits[i].end) << testing::PrintToString(c.before) << " edit " << i;
      EXPECT_EQ(edits[i].text, c.edits[i].text) << testing::PrintToString(c.before) << " edit " << i;
    }
  }
}

}  // namespace
}  // namespace tamrin::lsp
