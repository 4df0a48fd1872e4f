// How an input of the expression fuzzers is read, by the fuzzers and by the test that replays
// their corpora: its lines, in order, on one Expression. A line that starts with "#" connects one
// more sink:
//   #s<text>  assigns <text> to strExpression
//   #e<text>  sets the Expression property to <text>
//   #v        calls Evaluer on the same object (a few times per input, never from inside itself)
//   #d        disconnects itself on its first report
// Every other line is a text: it becomes the Expression property and Evaluer is called.
//
// A Run checks what must hold for every input (Evaluer returns a finite double or throws
// korvel::Error, nothing else; every report names a stage and carries one of the fixed
// descriptions) and folds what happened into a digest: every report and every outcome, in
// order. Runs of one input on different roads must end with the same digest.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation_bounds.h"
#include "expression_impl.h"
#include "korvel/error.h"
#include "korvel/expression.h"
#include "stage_names.h"

namespace korvel::fuzzing {

// The comparison target's bounds, lowered, and the one-pass limits with them, so that no input
// takes more than a fraction of a second and every bound is within reach of a short input.
inline constexpr detail::Bounds kPathsBounds{
    .maxNesting = 200,
    .maxSinkEvaluations = 50,
    .maxWorkingText = std::size_t{1} << 16,
    .maxEvalCalls = 20'000,
    .maxWork = std::int64_t{1} << 23,
    .reportCost = std::int64_t{1} << 10,
    .onePassText = 2'000,
    .onePassNesting = 64,
};
static_assert(detail::fitsOnePass(kPathsBounds));

// The limits target's bounds: the library's own on texts, nesting and positions, and a lower
// bound on the work of one evaluation (the one-pass text limit goes down with it), so that an
// endless expansion stops within seconds even under the sanitizers.
inline constexpr detail::Bounds kLimitsBounds = [] {
  detail::Bounds bounds;
  bounds.maxWork = std::int64_t{1} << 27;
  bounds.onePassText = 11'000;
  return bounds;
}();
static_assert(detail::fitsOnePass(kLimitsBounds));

// The work after which an input's remaining lines are left: a few evaluations at the work bound
// for the comparison target, about one for the limits target.
inline constexpr std::int64_t kPathsInputWork = 2 * kPathsBounds.maxWork;
inline constexpr std::int64_t kLimitsInputWork = kLimitsBounds.maxWork;

// Called with what failed to hold and the text it concerns: a fuzzer's stops there, a test's
// records the failure.
using Violation = void (*)(const char* what, std::string_view detail);

// The fuzzers' Violation: the message on standard error, then an abort, which libFuzzer keeps as
// a crash with its input.
[[noreturn]] inline void abortOnViolation(const char* what, std::string_view detail) {
  detail = detail.substr(0, 200);  // a working text can run to megabytes
  std::fprintf(stderr, "invariant violated: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// What one run did, folded into one number.
class Digest {
public:
  void add(std::string_view text) {
    for (const char c : text) mix(static_cast<unsigned char>(c));
    mix(0x100 + text.size());
  }
  void add(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) mix((value >> (8 * i)) & 0xff);
  }
  std::uint64_t value() const noexcept { return hash_; }

private:
  void mix(std::uint64_t byte) {
    hash_ ^= byte;
    hash_ *= 1099511628211ULL;
  }
  std::uint64_t hash_ = 14695981039346656037ULL;
};

class Run {
public:
  Run(std::unique_ptr<detail::ExpressionImpl> impl, Violation violated)
      : impl_(*impl), expression_(std::move(impl)), violated_(violated) {
    expression_.connectEvalError([this](std::string& FonctionName, std::string& errDesc, std::string& strExpression) {
      if (!isStageName(FonctionName)) violated_("report under an unknown name", FonctionName);
      if (!kindFromDescription(errDesc)) violated_("report with an unknown description", errDesc);
      digest_.add(FonctionName);
      digest_.add(errDesc);
      digest_.add(strExpression);
    });
  }

  std::uint64_t digest() const noexcept { return digest_.value(); }
  // The work of the lines so far: what the evaluator charged, and every line's size.
  std::int64_t work() const noexcept { return impl_.workSpent() + lineBytes_; }

  void line(std::string_view text) {
    lineBytes_ += static_cast<std::int64_t>(text.size()) + 1;
    if (text.size() >= 2 && text[0] == '#') {
      connect(text[1], std::string(text.substr(2)));
    } else {
      expression_.setExpression(std::string(text));
      evaluate();
    }
  }

private:
  // Bounds on the work the sinks multiply, so that one input stays one input's worth.
  static constexpr std::size_t kMaxSinks = 8;
  static constexpr int kReentryBudget = 4;

  static bool isStageName(std::string_view name) {
    for (const std::string_view stage : detail::stage::kAll) {
      if (name == stage) return true;
    }
    return false;
  }

  void evaluate() {
    try {
      const double value = expression_.Evaluer();
      if (!std::isfinite(value)) violated_("Evaluer returned a value that is not finite", expression_.expression());
      digest_.add(std::bit_cast<std::uint64_t>(value));
    } catch (const Error& error) {
      if (kindFromDescription(error.description()) != error.kind()) {
        violated_("an error whose description is not its kind's", error.description());
      }
      digest_.add(error.description());
    } catch (...) {
      violated_("Evaluer threw something other than korvel::Error", expression_.expression());
    }
    digest_.add(expression_.expression());
  }

  void connect(char action, std::string argument) {
    if (connections_.size() >= kMaxSinks) return;
    const std::size_t index = connections_.size();
    connections_.push_back(expression_.connectEvalError(
        [this, action, index, argument = std::move(argument)](std::string&, std::string&, std::string& strExpression) {
          switch (action) {
            case 's': strExpression = argument; break;
            case 'e': expression_.setExpression(argument); break;
            case 'v':
              if (!reentered_ && reentries_ < kReentryBudget) {
                ++reentries_;
                reentered_ = true;
                evaluate();
                reentered_ = false;
              }
              break;
            case 'd': connections_[index].disconnect(); break;
            default: break;
          }
        }));
  }

  detail::ExpressionImpl& impl_;
  Expression expression_;
  Violation violated_;
  Digest digest_;
  std::vector<Connection> connections_;  // a sink finds its own by index
  std::int64_t lineBytes_ = 0;
  int reentries_ = 0;
  bool reentered_ = false;
};

// Assignments and definitions whose names overlap one another, the built-in names and the
// letters of number texts, in an order that makes the order of the stores show: the comparison
// target runs every input once more after these.
inline constexpr std::string_view kOverlappingStores[] = {
    "v9 = 9",      "v99 = 99",      "v999 = 0,5", "a = 2",    "2c = 5", "c9 = 1",     "x = 10^20",
    "E = 3",       "e = 2,5",       "ab = 7",     "b = -1",   "in = 4", "f(t) = t*2", "fg(t u) = t-u+v9",
    "g0(t) = t+a", "h(t) = f(t)+1", "q() = 4",    "9(t) = t",
};

inline void fillStores(Run& run) {
  for (const std::string_view line : kOverlappingStores) run.line(line);
}

// Feeds the lines of `input` to `first` until its work reaches `budget`, then as many lines to
// each of `others`: a fixed amount of work, so that a replay runs exactly the lines the fuzzer
// ran, on any machine.
inline void feed(std::string_view input, std::int64_t budget, Run& first, const std::vector<Run*>& others) {
  std::size_t lines = 0;
  const auto lineAt = [&](std::size_t& begin) {
    const std::size_t end = std::min(input.find('\n', begin), input.size());
    const std::string_view text = input.substr(begin, end - begin);
    begin = end + 1;
    return text;
  };
  for (std::size_t begin = 0; begin <= input.size() && first.work() < budget; ++lines) first.line(lineAt(begin));
  for (Run* run : others) {
    std::size_t begin = 0;
    for (std::size_t fed = 0; fed < lines; ++fed) run->line(lineAt(begin));
  }
}

}  // namespace korvel::fuzzing
