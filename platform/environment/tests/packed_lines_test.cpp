// Packed lines: pushed with and without room reserved, and rewritten in place line after line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "environment/packed_lines.h"

namespace environment {
namespace {

std::vector<std::string> linesOf(const PackedLines& packed) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < packed.size(); ++i) lines.emplace_back(packed[i]);
  return lines;
}

// Lines of every length from none to 40, more of them than the first room holds.
std::vector<std::string> manyLines() {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 300; ++i) lines.emplace_back(i % 41, static_cast<char>('a' + i % 26));
  return lines;
}

TEST(PackedLines, LinesStayWholeAsTheirRoomGrows) {
  const std::vector<std::string> lines = manyLines();
  for (const bool reserved : {false, true}) {
    PackedLines packed;
    if (reserved) packed.reserve(lines.size(), 100);  // room for the lines, not for their bytes
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
      packed.push_back(line);
      bytes += line.size();
    }
    EXPECT_EQ(linesOf(packed), lines) << reserved;
    EXPECT_EQ(packed.bytes(), bytes) << reserved;
  }
}

TEST(PackedLines, RewrittenInPlaceWhileEachFits) {
  PackedLines packed;
  for (const std::string_view line : {"    a", "b", "  c", "d"}) packed.push_back(line);
  EXPECT_TRUE(packed.rewriteNext("a"));
  EXPECT_TRUE(packed.rewriteNext("\t\tb"));  // in the room that the first line left
  EXPECT_EQ(packed.rewritten(), 2u);
  EXPECT_EQ(linesOf(packed), (std::vector<std::string>{"a", "\t\tb", "  c", "d"}));
  EXPECT_FALSE(packed.rewriteNext("\t\t\t\t\tc"));  // reaching into the last line
  EXPECT_EQ(linesOf(packed), (std::vector<std::string>{"a", "\t\tb", "  c", "d"}));
  EXPECT_TRUE(packed.rewriteNext(packed[2].substr(1)));  // a view of the line itself
  EXPECT_THROW(packed.push_back("e"), std::logic_error);
  EXPECT_TRUE(packed.rewriteNext(std::string(100, '\t') + "d"));  // the last line grows as it must
  EXPECT_EQ(packed.rewritten(), 0u);
  EXPECT_EQ(linesOf(packed), (std::vector<std::string>{"a", "\t\tb", " c", std::string(100, '\t') + "d"}));
  EXPECT_EQ(packed.bytes(), 1u + 3u + 2u + 101u);

  // A rewrite begins again from the first line, as do the lines moved elsewhere.
  PackedLines moved = std::move(packed);
  EXPECT_TRUE(moved.rewriteNext("x"));
  EXPECT_EQ(moved.rewritten(), 1u);
  EXPECT_EQ(linesOf(moved), (std::vector<std::string>{"x", "\t\tb", " c", std::string(100, '\t') + "d"}));
}

}  // namespace
}  // namespace environment
