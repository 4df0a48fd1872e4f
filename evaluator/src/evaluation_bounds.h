// How far one top-level Evaluer may go, and which texts the one-pass evaluation takes. An
// Expression is built with the library's bounds; a fuzzer lowers them so that no input takes
// seconds, and the one-pass limits go down with them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvel::detail {

struct Bounds {
  // Groups, calls and right sides of operators nest; beyond this many levels an Eval reports
  // exhausted memory instead of going deeper.
  int maxNesting = 1000;
  // Nested evaluations that sinks may start during one top-level Evaluer.
  int maxSinkEvaluations = 1000;
  // No working text or function body may grow beyond this size.
  std::size_t maxWorkingText = std::size_t{1} << 20;
  // At most this many Eval calls (an argument is evaluated once per occurrence of its parameter,
  // so nested calls multiply), and at most this many bytes of text read and built by the stages
  // (a partly expanded endless call is expanded again, and its text read again, at every level of
  // the groups around it). Beyond either, the Eval or the substitution stage that would go on
  // reports exhausted memory.
  std::int64_t maxEvalCalls = 1'000'000;
  std::int64_t maxWork = std::int64_t{1} << 30;
  // A report calls out to every sink, and a sink that keeps putting failing text back can make
  // the stages fail forever on a short text: each report counts against the work as this many
  // bytes, so such a loop stops after some 65,000 reports.
  std::int64_t reportCost = std::int64_t{16} << 10;

  // The one-pass evaluation takes texts, and texts reduced by their substitutions, up to this
  // size, with groups and calls nested up to this depth. The stages' work on such a text stays
  // below three quarters of the square of its size, its Eval calls below three times its size,
  // and its nesting a few levels below that of its groups: see fitsOnePass. Every position in such
  // a text, and one past it, fits the 16 bits in which the stages count some of them.
  std::size_t onePassText = 32'766;
  int onePassNesting = 64;
};

inline constexpr Bounds kDefaultBounds{};

// Whatever the nesting, an Eval does not go deeper once less than this much of the thread's
// stack (or a quarter of a smaller stack) is left: frames are larger in sanitizer builds, and
// threads may have small stacks.
constexpr std::size_t kStackReserve = std::size_t{256} << 10;

// Whether every text the one-pass evaluation takes stays, in the stages, far from the bounds:
// then both paths give the same results, and the one-pass evaluation need not count its work.
constexpr bool fitsOnePass(const Bounds& b) noexcept {
  const auto text = static_cast<std::int64_t>(b.onePassText);
  return text * text <= b.maxWork && 3 * text <= b.maxEvalCalls && b.onePassText <= b.maxWorkingText &&
         text < INT16_MAX && b.onePassNesting + 8 <= b.maxNesting;
}

static_assert(fitsOnePass(kDefaultBounds));

// Passes of a substitution stage: enough for every occurrence in the text the stage started
// with, and then some for the names that inserted values bring in.
inline std::int64_t passBudget(std::size_t length) { return 1024 + 2 * static_cast<std::int64_t>(length); }

}  // namespace korvel::detail
