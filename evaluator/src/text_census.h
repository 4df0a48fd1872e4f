// The census of a working text: how many of its bytes are of each class that Eval's rewriting
// steps look for (char_classes.h), and how many begin a stored name. Taken once when a text
// enters Eval's steps, it lets a step with nothing to do answer without reading the text; a step
// that rewrites a part of the text changes the counts by that part and by what it wrote. The
// stamp says for which call outs and changes of the stores it was taken: a report that reaches a
// sink may rewrite any text or store, and then the census is taken again.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "char_classes.h"
#include "name_index.h"

namespace korvel::detail {

struct TextCensus {
  std::uint32_t groups = 0;  // "("
  std::uint32_t points = 0;
  std::uint32_t minusSigns = 0;
  std::uint32_t operatorSigns = 0;  // "+", "-", "*", "/" and "^"
  std::uint32_t builtinInitials = 0;
  std::uint32_t functionInitials = 0;  // bytes that begin a name of the function store
  std::uint32_t variableInitials = 0;  // bytes that begin a name of the variable store
  std::uint64_t stamp = 0;

  // The counts of `text`, stamped `stamp`.
  static TextCensus of(std::string_view text, const NameIndex& functions, const NameIndex& variables,
                       std::uint64_t stamp) noexcept;

  // The text lost a part whose counts are `removed` and gained one whose counts are `added`.
  void replaced(const TextCensus& removed, const TextCensus& added) noexcept {
    groups += added.groups - removed.groups;
    points += added.points - removed.points;
    minusSigns += added.minusSigns - removed.minusSigns;
    operatorSigns += added.operatorSigns - removed.operatorSigns;
    builtinInitials += added.builtinInitials - removed.builtinInitials;
    functionInitials += added.functionInitials - removed.functionInitials;
    variableInitials += added.variableInitials - removed.variableInitials;
  }

  // The text gained `count` bytes `c`, which count as initials of the stores' names they begin:
  // read from a text, or written by a step in place of others (a "+" that joins two operands, a
  // comma in place of a point).
  void gained(char c, std::uint32_t count, const NameIndex& functions, const NameIndex& variables) noexcept {
    if (!functions.empty() && functions.isInitial(c)) functionInitials += count;
    if (!variables.empty() && variables.isInitial(c)) variableInitials += count;
  }
};

namespace census_detail {

// The classes counted, one byte lane each of a 64-bit word, so that a byte is counted in all its
// classes by one addition; a lane holds up to 255 before it is emptied into the counts.
inline constexpr std::array<CharClasses, 5> kLaneClasses = {char_class::kOpen, char_class::kPoint, char_class::kMinus,
                                                            char_class::kOperator, char_class::kBuiltinInitial};
inline constexpr std::size_t kLaneCapacity = 255;

inline constexpr auto kLaneIncrements = [] {
  std::array<std::uint64_t, 256> table{};
  for (std::size_t c = 0; c < table.size(); ++c) {
    for (std::size_t lane = 0; lane < kLaneClasses.size(); ++lane) {
      if ((kCharClassTable[c] & kLaneClasses[lane]) != 0) table[c] |= std::uint64_t{1} << (8 * lane);
    }
  }
  return table;
}();

inline std::uint32_t lane(std::uint64_t lanes, std::size_t at) noexcept {
  return static_cast<std::uint32_t>((lanes >> (8 * at)) & 0xFF);
}

}  // namespace census_detail

inline TextCensus TextCensus::of(std::string_view text, const NameIndex& functions, const NameIndex& variables,
                                 std::uint64_t stamp) noexcept {
  using namespace census_detail;
  TextCensus census;
  census.stamp = stamp;
  for (std::size_t from = 0; from < text.size(); from += kLaneCapacity) {
    const std::size_t to = from + kLaneCapacity < text.size() ? from + kLaneCapacity : text.size();
    std::uint64_t lanes = 0;
    for (std::size_t i = from; i < to; ++i) lanes += kLaneIncrements[static_cast<unsigned char>(text[i])];
    census.groups += lane(lanes, 0);
    census.points += lane(lanes, 1);
    census.minusSigns += lane(lanes, 2);
    census.operatorSigns += lane(lanes, 3);
    census.builtinInitials += lane(lanes, 4);
  }
  if (!functions.empty() || !variables.empty()) {
    for (const char c : text) census.gained(c, 1, functions, variables);
  }
  return census;
}

}  // namespace korvel::detail
