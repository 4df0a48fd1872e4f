// The operator stage over views. When no stage of Eval would find anything in any part of a
// text (no group, no call, no stored name, no double minus, no point), every recursive Eval of a
// side only trims it, so the whole split runs on views of the one text, each sign scanned once
// per chain instead of once per level, with the same values and the same reports.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "expression_impl.h"
#include "number_forms.h"
#include "operator_signs.h"
#include "text.h"

namespace korvel::detail {

namespace {

struct Pending {
  double right;
  std::size_t levelEnd;  // the level's text is s[lead, levelEnd), or the whole of s at level 0
  char sign;
  bool levelZero;
};

// Pending operations of one chain: short chains stay off the heap.
class PendingStack {
public:
  void push(Pending p) {
    if (size_ < inline_.size()) {
      inline_[size_] = p;
    } else {
      spill_.push_back(p);
    }
    ++size_;
  }
  bool empty() const noexcept { return size_ == 0; }
  Pending pop() {
    --size_;
    if (size_ < inline_.size()) return inline_[size_];
    const Pending p = spill_.back();
    spill_.pop_back();
    return p;
  }

private:
  std::array<Pending, 16> inline_;
  std::vector<Pending> spill_;
  std::size_t size_ = 0;
};

// How far from `from` the text could still be the start of a numeric text: a level whose text
// ends beyond this point is not numeric.
std::size_t numericReach(std::string_view s, std::size_t from) {
  enum State { Start, Signed, Integer, BareComma, Fraction, Mark, MarkSign, Exponent };
  State state = Start;
  std::size_t i = from;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    const bool digit = isDigit(c);
    const bool sign = c == '+' || c == '-';
    const bool mark = c == 'E' || c == 'e';
    switch (state) {
      case Start: state = sign ? Signed : digit ? Integer : c == ',' ? BareComma : Start; break;
      case Signed: state = digit ? Integer : c == ',' ? BareComma : Start; break;
      case Integer: state = digit ? Integer : c == ',' ? Fraction : mark ? Mark : Start; break;
      case BareComma: state = digit ? Fraction : Start; break;
      case Fraction: state = digit ? Fraction : mark ? Mark : Start; break;
      case Mark: state = sign ? MarkSign : digit ? Exponent : Start; break;
      case MarkSign: state = digit ? Exponent : Start; break;
      case Exponent: state = digit ? Exponent : Start; break;
    }
    if (state == Start) break;
  }
  return i;
}

}  // namespace

bool ExpressionImpl::stagesIdle(std::string_view text) const {
  return text.find('.') == std::string_view::npos && substitutionsIdle(text);
}

bool ExpressionImpl::substitutionsIdle(std::string_view text) const {
  char previous = 0;
  for (const char c : text) {
    if (c == '(' || (c == '-' && previous == '-')) return false;
    if (c != kBlank) previous = c;
  }
  if (ContientFonction(text)) return false;
  for (const auto& fonction : fonctions.records()) {
    if (text.find(fonction->nom()) != std::string_view::npos) return false;
  }
  for (const auto& memoire : memoires.records()) {
    if (text.find(memoire->Variable()) != std::string_view::npos) return false;
  }
  return true;
}

// A sink may rewrite the stored text while a report is delivered, so with sinks connected the
// views are taken of a copy; the reports of the outermost level still name the text itself.
double ExpressionImpl::fastSplit(std::string& working) {
  std::string copy;
  std::string_view whole = working;
  if (!sinks->entries.empty()) {
    copy = working;
    whole = copy;
  }
  FastText fast{whole, storeVersion_};
  return fastChain(fast, whole, &working);
}

// A sink that evaluates an assignment or a definition may bring in a name that occurs in the
// text; from then on the sides are left to the stages themselves.
bool ExpressionImpl::stillIdle(FastText& fast) const {
  if (fast.storeVersion == storeVersion_) return true;
  if (!stagesIdle(fast.whole)) return false;
  fast.storeVersion = storeVersion_;
  return true;
}

// A recursive Eval of a right side.
double ExpressionImpl::fastSide(FastText& fast, std::string_view side) {
  if (!stillIdle(fast)) {
    std::string text(side);
    return Eval(text);
  }
  DepthScope level(depth_);
  ++evalCalls_;
  if (depth_ > kMaxNesting || evalCalls_ > kMaxEvalCalls || stackNearlyExhausted()) {
    std::string text(side);
    report("Eval", ErrorKind::OutOfMemory, text);
    return 0;
  }
  if (!chargeOrReport(side)) return 0;
  return fastSteps(fast, trimmed(side));
}

// Eval's steps charge the text they read before they trim it, as the stages do.
bool ExpressionImpl::chargeOrReport(std::string_view text) {
  ErrorKind kind;
  try {
    chargeWork(text.size());
    return true;
  } catch (const Error& e) {
    kind = e.kind();
  }
  std::string own(text);
  report("Eval", kind, own);
  return false;
}

// Eval's steps 8 to 10 on a text that is that Eval's working text, already trimmed.
double ExpressionImpl::fastSteps(FastText& fast, std::string_view text) {
  if (const auto value = fastNumber(text)) return *value;
  if (!ContientOperateur(text)) return 0;
  return fastChain(fast, text, nullptr);
}

// The numeric reading of an Eval's working text; a reading that fails is reported under "Eval",
// which then counts 0. Empty when the text is not numeric.
std::optional<double> ExpressionImpl::fastNumber(std::string_view text) {
  double value = 0;
  ErrorKind kind;
  try {
    if (!readNumeric(text, value)) return std::nullopt;
    return value;
  } catch (const Error& e) {
    kind = e.kind();
  }
  std::string own(text);
  report("Eval", kind, own);
  return 0.0;
}

// A left side's Eval, in place in its chain, left to the stages.
double ExpressionImpl::leftSide(std::string text) { return evalSteps(text); }

// traiterOpBinaire on `s` and the walk of its left sides. Level 0 is `s` as the caller's Eval
// left it (`working` is that text itself, when the caller has it); every deeper level is a left
// side trimmed, s[lead, end). A sign's classification does not depend on the level (what follows
// a level's text is a blank or the sign it was cut at), so each rank keeps two cursors that only
// move left: the last occurrence of its sign, and for "+" and "-" the last one that is an
// operator.
double ExpressionImpl::fastChain(FastText& fast, std::string_view s, std::string* working) {
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const std::size_t lead = s.find_first_not_of(kBlank);
  std::array<std::size_t, 5> occurrence;
  std::array<std::size_t, 5> candidate;
  std::array<std::size_t, 5> first;
  occurrence.fill(s.size());
  candidate.fill(s.size());
  first.fill(kNone);
  std::size_t firstOperator = kNone;
  for (std::size_t i = lead, seen = 0; i < s.size() && seen < 5; ++i) {
    const int rank = rankOf(s[i]);
    if (rank < 0 || first[static_cast<std::size_t>(rank)] != kNone) continue;
    first[static_cast<std::size_t>(rank)] = i;
    firstOperator = std::min(firstOperator, i);
    ++seen;
  }
  std::size_t reach = kNone;
  const auto reportAt = [&](std::string_view name, ErrorKind kind, bool levelZero, std::size_t end) {
    if (levelZero && working) {
      report(name, kind, *working);
      return;
    }
    std::string own(levelZero ? s : s.substr(lead, end - lead));
    report(name, kind, own);
  };

  PendingStack pending;
  double value = 0;
  std::size_t start = 0;
  std::size_t end = s.size();
  for (bool levelZero = true;; levelZero = false) {
    // Scans left from `from` (exclusive) to the level's start for an index satisfying `match`.
    const auto scanLeft = [&](std::size_t from, auto match) {
      std::size_t i = from;
      while (i > start && !match(i - 1)) --i;
      return i > start ? i - 1 : kNone;
    };
    std::size_t at = kNone;
    char sign = 0;
    bool overflow = false;
    for (std::size_t r = 0; r < 5 && at == kNone; ++r) {
      const char c = kOperatorSigns[r];
      const std::size_t last = scanLeft(std::min(occurrence[r], end), [&](std::size_t i) { return s[i] == c; });
      if (last == kNone) {
        occurrence[r] = start;
        continue;
      }
      occurrence[r] = last + 1;
      // DernierePosition counts in 16 bits within the level's text.
      if (last - start + 1 > 32767 || first[r] - start + 2 > 32767) {
        overflow = true;
        break;
      }
      if (c != '+' && c != '-') {
        at = last;
        sign = c;
        break;
      }
      const std::string_view level = s.substr(0, end);
      const auto isOperator = [&](std::size_t i) {
        if (s[i] != c) return false;
        const auto position = static_cast<std::int64_t>(i) + 1;
        if (isExponentSign(level, position, end)) return false;
        if (c == '-' && i == (levelZero ? 0 : lead)) return false;
        return !followsOperatorSign(level, position);
      };
      const std::size_t found = scanLeft(std::min(candidate[r], last + 1), isOperator);
      candidate[r] = found == kNone ? start : found + 1;
      if (found != kNone) {
        at = found;
        sign = c;
      }
    }
    if (overflow) {
      reportAt("traiterOpBinaire", ErrorKind::Overflow, levelZero, end);
      value = 0;
      break;
    }
    if (at == kNone) {
      value = 0;
      break;
    }
    const double right = fastSide(fast, s.substr(at + 1, end - at - 1));
    pending.push({right, end, sign, levelZero});

    // The left side's Eval: trimmed, then read as a number, or 0 without an operator sign.
    const std::string_view uncut = s.substr(start, at - start);
    if (!stillIdle(fast)) {
      value = leftSide(std::string(uncut));
      break;
    }
    if (!chargeOrReport(uncut)) {
      value = 0;
      break;
    }
    start = lead;
    end = at;
    while (end > lead && s[end - 1] == kBlank) --end;
    if (end <= lead) {
      value = 0;
      break;
    }
    const std::string_view left = s.substr(lead, end - lead);
    if (reach == kNone) reach = numericReach(s, lead);
    if (end <= reach) {
      if (const auto number = fastNumber(left)) {
        value = *number;
        break;
      }
    }
    if (firstOperator >= end) {
      value = 0;
      break;
    }
  }
  while (!pending.empty()) {
    const Pending p = pending.pop();
    ErrorKind kind;
    try {
      value = combine(p.sign, value, p.right);
      continue;
    } catch (const Error& e) {
      kind = e.kind();
    }
    reportAt("traiterOpBinaire", kind, p.levelZero, p.levelEnd);
    value = 0;
  }
  return value;
}

}  // namespace korvel::detail
