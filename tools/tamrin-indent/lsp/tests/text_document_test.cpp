// A document's lines as the protocol counts them, and its positions in each encoding, kept by
// replacements: after each one, they must be those of the same text read afresh, where line ends
// meet or part.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text_document.h"

namespace tamrin::lsp {
namespace {

// Compares the lines a document has kept through its replacements with those of a new one built
// from the same text. A failed assertion leaves this function only, not the test that called it.
void expectSameLines(const TextDocument& kept, const std::string& context) {
  const TextDocument fresh(kept.text());
  ASSERT_EQ(kept.lineCount(), fresh.lineCount()) << context;
  for (std::size_t line = 0; line < fresh.lineCount(); ++line) {
    // The start of the line, two places that may lie within it or past it, and one far past it,
    // which shows where the line's text ends.
    for (const std::size_t character : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
      const Position position{line, character};
      ASSERT_EQ(kept.offsetOf(position, PositionEncoding::Utf16), fresh.offsetOf(position, PositionEncoding::Utf16))
          << context << " at " << line << ":" << character;
    }
  }
}

TEST(TextDocument, CountsEachKindOfLineEnd) {
  const TextDocument document("a\nb\r\nc\rd\r\r\n\n\xC3\xA9\xF0\x9F\x98\x80z");
  EXPECT_EQ(document.lineCount(), 7u);
  // Characters past a line's text give its end, as {0, 5} gives 1, and a line past the last gives
  // the end of the text. {6, 2} falls between the emoji's two UTF-16 units and goes back to its
  // start at 14.
  const struct {
    Position position;
    std::size_t offset;
  } cases[] = {
      {{0, 0}, 0},  {{0, 5}, 1},  {{1, 1}, 3},  {{2, 0}, 5},  {{3, 1}, 8},  {{4, 0}, 9},
      {{5, 0}, 11}, {{6, 1}, 14}, {{6, 2}, 14}, {{6, 3}, 18}, {{6, 9}, 19}, {{7, 0}, 19},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(document.offsetOf(c.position, PositionEncoding::Utf16), c.offset)
        << c.position.line << ":" << c.position.character;
  }
  // Offset 18 comes after é and the emoji: 1 + 2 = 3 units in UTF-16, 2 + 4 = 6 in UTF-8 and 1 + 1
  // = 2 in UTF-32.
  const struct {
    PositionEncoding encoding;
    std::vector<Position> positions;  // of offsets 0, 3, 9, 11, 14, 18, 19
  } walks[] = {
      {PositionEncoding::Utf16, {{0, 0}, {1, 1}, {4, 0}, {5, 0}, {6, 1}, {6, 3}, {6, 4}}},
      {PositionEncoding::Utf8, {{0, 0}, {1, 1}, {4, 0}, {5, 0}, {6, 2}, {6, 6}, {6, 7}}},
      {PositionEncoding::Utf32, {{0, 0}, {1, 1}, {4, 0}, {5, 0}, {6, 1}, {6, 2}, {6, 3}}},
  };
  for (const auto& walk : walks) {
    // One walker takes all the offsets of a row in ascending order, so what it carries from one
    // call to the next is tested too.
    TextDocument::PositionWalker positionOf(document, walk.encoding);
    const std::size_t offsets[] = {0, 3, 9, 11, 14, 18, 19};
    for (std::size_t i = 0; i < std::size(offsets); ++i) {
      const Position position = positionOf(offsets[i]);
      EXPECT_EQ(position, walk.positions[i]) << encodingName(walk.encoding) << " offset " << offsets[i] << ": "
                                             << position.line << ":" << position.character;
    }
  }
}

TEST(TextDocument, ReplacementsKeepTheLinesOfTheTextReadAfresh) {
  // Pieces rich in line ends, so that a "\r" and a "\n" often come to stand side by side.
  const std::string pieces[] = {"", "\r", "\n", "\r\n", "x", "\xC3\xA9", "ab\rc", "\n\r", "\r\r\n", "  "};
  // A fixed seed makes each run take the same steps, so a failure can be repeated.
  std::mt19937 random(12);
  TextDocument document("a\r\nb\rc\nd");
  for (int step = 0; step < 5000; ++step) {
    // One more than there are lines, so that positions past the last line are drawn as well.
    const std::size_t lines = document.lineCount() + 1;
    const Position from{random() % lines, random() % 4};
    const Position to{from.line + random() % 2, random() % 4};
    std::size_t begin = document.offsetOf(from, PositionEncoding::Utf16);
    std::size_t end = document.offsetOf(to, PositionEncoding::Utf16);
    // Both positions may be on the same line with the second one first.
    if (begin > end) std::swap(begin, end);
    const std::string& piece = pieces[random() % std::size(pieces)];
    // A copy from before the change: the same replacement made on a plain string gives the text to
    // expect, and the copy is shown if the lines differ.
    const std::string before = document.text();
    document.replace(begin, end, piece);
    std::string expected = before;
    expected.replace(begin, end - begin, piece);
    ASSERT_EQ(document.text(), expected);
    expectSameLines(document, testing::PrintToString(before) + " [" + std::to_string(begin) + ", " +
                                  std::to_string(end) + ") <- " + testing::PrintToString(piece));
    // Every step reads the whole text afresh, so its size is kept down. The new start is a lone
    // "\r", which a "\n" put after it turns into a single line end.
    if (document.text().size() > 400) document = TextDocument("\r");
  }
}

}  // namespace
}  // namespace tamrin::lsp
