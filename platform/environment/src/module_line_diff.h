// A line diff: the changes that turn one list of lines into another, with as few lines
// inserted and deleted as can be found in bounded time. Common first and last lines are set
// aside first, so that the usual edit, in one place, costs a walk over the lines; of what lies
// between, the lines found on both sides are compared by Myers' O(ND) algorithm in linear
// space.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace environment::detail {

// Old lines [oldBegin, oldEnd) give way to new lines [newBegin, newEnd); one of the two may be
// empty. Changes come in order, never touching each other.
struct LineChange {
  std::size_t oldBegin;
  std::size_t oldEnd;
  std::size_t newBegin;
  std::size_t newEnd;

  friend bool operator==(const LineChange&, const LineChange&) = default;
};

// Past this many differences on either side of a split, a comparison stops looking for the
// fewest and splits its lines in the middle; past this many steps in all, each part left is one
// change. The changes still turn the old lines into the new, but may be more than needed: two
// unrelated modules of thousands of lines cost milliseconds, not seconds.
inline constexpr std::size_t kMaxSearchedDifferences = 1024;
inline constexpr std::size_t kMaxComparisonSteps = std::size_t{1} << 23;

std::vector<LineChange> diffLines(std::span<const std::string> before, std::span<const std::string> after,
                                  std::size_t maxSearched = kMaxSearchedDifferences,
                                  std::size_t maxSteps = kMaxComparisonSteps);

}  // namespace environment::detail
