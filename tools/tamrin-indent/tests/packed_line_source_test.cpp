// The packed line source as the run sees it: lines read back as last written, kept when never
// written, refused out of the module, beyond the room, or written out of order.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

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
  const environment::PackedLines lines = packed({"a", "", "  b", "c "});
  PackedLineSource source(lines, {2, 1, 3}, 8);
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

}  // namespace
}  // namespace tamrin::cli
