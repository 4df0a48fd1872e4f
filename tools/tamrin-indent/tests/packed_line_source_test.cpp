// The packed line source as the run sees it: lines read back as last written, kept when never
// written, refused out of the module, beyond the room, or written out of order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "environment/packed_lines.h"
#include "packed_line_source.h"
#include "tamrin/failure.h"

namespace tamrin::cli {
namespace {

environment::PackedLines packed(std::initializer_list<std::string_view> lines) {
  environment::PackedLines packed;
  for (const std::string_view line : lines) packed.push_back(line);
  return packed;
}

std::int32_t failureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Failure& failure) {
    return failure.number();
  }
  return 0;
}

TEST(PackedLineSource, WrittenLinesFollowTheOnesKept) {
  PackedLineSource source(packed({"a", "", "  b", "c "}), {2, 1, 3}, 8);
  EXPECT_EQ(source.countOfLines(), 4);
  EXPECT_EQ(source.selection().endLine, 3);
  source.replaceLine(2, "\tx");
  EXPECT_EQ(source.line(2), "\tx");
  EXPECT_EQ(source.line(3), "  b");
  EXPECT_EQ(failureOf([&] { source.replaceLine(3, "bbbbb"); }), 7);  // 1 + 2 + 5 + 2 bytes
  EXPECT_EQ(failureOf([&] { source.line(0); }), 9);
  EXPECT_EQ(failureOf([&] { source.line(5); }), 9);
  EXPECT_THROW(source.replaceLine(1, "a"), std::logic_error);
  source.replaceLine(3, "b");

  const environment::PackedLines written = source.takeLines();
  ASSERT_EQ(written.size(), 4u);
  EXPECT_EQ(written[0], "a");
  EXPECT_EQ(written[1], "\tx");
  EXPECT_EQ(written[2], "b");
  EXPECT_EQ(written[3], "c ");
}

// The lines are written over the ones read while each fits before the next line read; one that
// does not fit moves them all to another buffer. Either way they read back as written.
TEST(PackedLineSource, LinesAreWrittenOverTheOnesReadOrElsewhere) {
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> read;
    std::vector<std::pair<std::int32_t, std::string>> replaced;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"each shorter, the last longer",
       {"    a", "    b", "c"},
       {{1, "\ta"}, {2, "\tb"}, {3, "\t\tc"}},
       {"\ta", "\tb", "\t\tc"}},
      {"longer in the room that a shorter one left",
       {"    a", "b", "c"},
       {{1, "a"}, {2, "\t\tb"}},
       {"a", "\t\tb", "c"}},
      {"longer than its room", {"a", "b", "c", "d"}, {{1, "a"}, {2, "\t\tb"}, {3, "c"}}, {"a", "\t\tb", "c", "d"}},
      {"longer after lines kept", {"a", "b", "c"}, {{3, "\t\t\tc"}}, {"a", "b", "\t\t\tc"}},
      {"the first longer", {"a", "b"}, {{1, "\ta"}}, {"\ta", "b"}},
  };
  for (const Case& c : cases) {
    const environment::PackedLines read = packed(c.read);
    PackedLineSource source(packed(c.read), {1, 1, 1}, 64);
    for (const auto& [line, text] : c.replaced) {
      source.replaceLine(line, text);
      for (std::int32_t i = 1; i <= source.countOfLines(); ++i) {
        const std::size_t index = static_cast<std::size_t>(i) - 1;
        const std::string_view expected = i <= line ? std::string_view(c.written[index]) : read[index];
        EXPECT_EQ(source.line(i), expected) << c.what << ", line " << i << " after line " << line;
      }
    }
    const environment::PackedLines written = source.takeLines();
    ASSERT_EQ(written.size(), c.written.size()) << c.what;
    for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(written[i], c.written[i]) << c.what << ", line " << i;
    std::size_t bytes = 0;
    for (const std::string& line : c.written) bytes += line.size();
    EXPECT_EQ(written.bytes(), bytes) << c.what;
  }
}

}  // namespace
}  // namespace tamrin::cli
