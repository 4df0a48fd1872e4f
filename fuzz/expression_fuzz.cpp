// Feeds a sequence of texts to one Expression while sinks chosen by the input rewrite, replace,
// re-evaluate or disconnect during the reports, and checks what must hold for every input.
//
// The input is split into lines. A line that starts with "#" connects one more sink:
//   #s<text>  assigns <text> to strExpression
//   #e<text>  sets the Expression property to <text>
//   #v        calls Evaluer on the same object (a few times per input, never from inside itself)
//   #d        disconnects itself on its first report
// Every other line is a text: it becomes the Expression property and Evaluer is called.
//
// Checked: Evaluer returns a finite double or throws korvel::Error, nothing else; every report
// names a stage and carries one of the fixed descriptions; no evaluation takes longer than
// kEvaluationBound; the fast paths and the plain stages (KORVEL_PLAIN_PATH=1) give the same
// values to the bit, the same errors, stored texts and reports in the same order. The plain
// object takes the lines first, until kInputBudget has passed; the fast one then takes as many. An input holds any number of texts, so its own time is bounded only by
// libFuzzer's -timeout. Crashes, leaks and undefined behaviour are the sanitizers' to find.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "korvel/error.h"
#include "korvel/expression.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kStageNames[] = {
    "Eval",        "traiterParenthese", "BorneParenthese", "TraiterMoinsUnaire", "traiterOpUnaire",
    "traiterOpBinaire", "EstUnaire",     "TraiterVariable", "TraiterFonction",
};

// The release build's 10 seconds per evaluation, with room for this build's instrumentation
// (address, undefined and coverage together run the evaluator some ten to fifteen times slower).
constexpr auto kEvaluationBound = std::chrono::seconds(150);
// A text can take seconds in release (a name replaced until its budget runs out), and an input
// holds many: past this, an input's remaining lines are left, so that both objects together stay
// within libFuzzer's -timeout.
constexpr auto kInputBudget = std::chrono::seconds(20);
// Bounds on the work the sinks multiply, so that one input stays one input's worth of time.
constexpr std::size_t kMaxSinks = 8;
constexpr int kReentryBudget = 4;

[[noreturn]] void violated(const char* what, std::string_view detail) {
  detail = detail.substr(0, 200);  // a working text can run to megabytes
  std::fprintf(stderr, "invariant violated: %s [%.*s]\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

bool isStageName(std::string_view name) {
  for (const std::string_view stage : kStageNames) {
    if (name == stage) return true;
  }
  return false;
}

// What one run did, folded into one number: every report and every outcome, in order.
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
  Run() {
    expression_.connectEvalError([this](std::string& FonctionName, std::string& errDesc, std::string& strExpression) {
      if (!isStageName(FonctionName)) violated("report under an unknown name", FonctionName);
      if (!korvel::kindFromDescription(errDesc)) violated("report with an unknown description", errDesc);
      digest_.add(FonctionName);
      digest_.add(errDesc);
      digest_.add(strExpression);
    });
  }

  std::uint64_t digest() const noexcept { return digest_.value(); }

  void line(std::string_view text) {
    if (text.size() >= 2 && text[0] == '#') {
      connect(text[1], std::string(text.substr(2)));
    } else {
      expression_.setExpression(std::string(text));
      evaluate();
    }
  }

private:
  void evaluate() {
    const auto start = Clock::now();
    const int evaluationsBefore = evaluations_++;
    try {
      const double value = expression_.Evaluer();
      if (!std::isfinite(value)) violated("Evaluer returned a value that is not finite", expression_.expression());
      digest_.add(std::bit_cast<std::uint64_t>(value));
    } catch (const korvel::Error& error) {
      if (korvel::kindFromDescription(error.description()) != error.kind()) {
        violated("an error whose description is not its kind's", error.description());
      }
      digest_.add(error.description());
    } catch (...) {
      violated("Evaluer threw something other than korvel::Error", expression_.expression());
    }
    digest_.add(expression_.expression());
    // Evaluations that a sink started ran inside this one; each has its own allowance.
    if (Clock::now() - start > (evaluations_ - evaluationsBefore) * kEvaluationBound) {
      violated("an evaluation took too long", expression_.expression());
    }
  }

  void connect(char action, std::string argument) {
    if (connections_.size() >= kMaxSinks) return;
    const std::size_t index = connections_.size();
    connections_.push_back(expression_.connectEvalError(
        [this, action, index, argument = std::move(argument)](std::string&, std::string&,
                                                               std::string& strExpression) {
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

  korvel::Expression expression_;
  Digest digest_;
  std::vector<korvel::Connection> connections_;  // a sink finds its own by index
  int evaluations_ = 0;
  int reentries_ = 0;
  bool reentered_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Feeds at most `lines` lines, and none after `deadline`; returns how many it fed.
  const auto feed = [&](Run& run, std::size_t lines, Clock::time_point deadline) {
    std::size_t fed = 0;
    for (std::size_t begin = 0; begin <= input.size() && fed < lines && Clock::now() < deadline; ++fed) {
      const std::size_t end = std::min(input.find('\n', begin), input.size());
      run.line(input.substr(begin, end - begin));
      begin = end + 1;
    }
    return fed;
  };
  // The switch is read when an Expression is created.
  setenv("KORVEL_PLAIN_PATH", "1", 1);
  Run plain;
  unsetenv("KORVEL_PLAIN_PATH");
  Run fast;
  const std::size_t lines = feed(plain, input.size() + 1, Clock::now() + kInputBudget);
  feed(fast, lines, Clock::time_point::max());
  if (plain.digest() != fast.digest()) violated("the fast paths and the plain stages differ", input);
  return 0;
}
