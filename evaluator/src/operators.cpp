// Arithmetic: built-in function calls become the number texts of their values, and a text
// without groups is split at one operator sign, its sides evaluated right side first.
#include <array>
#include <cmath>
#include <vector>

#include "builtins.h"
#include "expression_impl.h"
#include "group_index.h"
#include "number_forms.h"
#include "operator_signs.h"
#include "stage_names.h"
#include "text.h"

namespace korvel::detail {

namespace {

constexpr CharSet s_operatorSigns(kOperatorSigns);

constexpr std::size_t kNone = std::string_view::npos;

}  // namespace

double combine(char sign, double left, double right) {
  double result = 0;
  switch (sign) {
    case '+': result = left + right; break;
    case '-': result = left - right; break;
    case '*': result = left * right; break;
    case '/':
      if (right == 0) throw Error(left == 0 ? ErrorKind::Overflow : ErrorKind::DivisionByZero);
      result = left / right;
      break;
    case '^':
      if (left == 0 && right < 0) throw Error(ErrorKind::DivisionByZero);
      if (left < 0 && std::trunc(right) != right) throw Error(ErrorKind::InvalidArgument);
      result = std::pow(left, right);
      break;
  }
  if (!std::isfinite(result)) throw Error(ErrorKind::Overflow);
  return result;
}

// Whether one of the seven names occurs anywhere in the text, found in one pass: at each first
// letter of a name, the three letters there are compared with the names.
bool ExpressionImpl::ContientFonction(std::string_view text) noexcept {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    if (kBuiltinInitials.contains(text[i]) && builtinAt(text.substr(i, 3))) return true;
  }
  return false;
}

bool ExpressionImpl::ContientOperateur(std::string_view text) noexcept { return s_operatorSigns.anyIn(text); }

// The one-pass evaluation stands for this stage in OnePass::callOrName, with the same readers
// (see expression_impl.h).
void ExpressionImpl::traiterOpUnaire(std::string& working, TextCensus& census) {
  const auto holdsCall = [&] {
    refresh(census, working);
    return census.builtinInitials != 0 && ContientFonction(working);
  };
  const bool done = guarded(stage::traiterOpUnaire, working, [&] {
    // Only a sink that keeps writing calls into the text can outrun this budget.
    const std::int64_t budget = passBudget(working.size());
    for (std::int64_t pass = 1; holdsCall(); ++pass) {
      if (pass > budget) throw Error(ErrorKind::Overflow);
      const Builtin* builtin = nullptr;
      std::int64_t at = 0;
      for (const auto& candidate : kBuiltins) {
        at = positionOf(working, candidate.name);
        if (at > 0) {
          builtin = &candidate;
          break;
        }
      }
      std::int32_t open = narrow32(at);
      std::int32_t close = 0;
      BorneParenthese(working, open, close);
      if (open == 0 || close <= open) throw Error(ErrorKind::InvalidArgument);
      const double value =
          builtin->apply(evalArgument(midOf(working, std::int64_t{open} + 1, std::int64_t{close} - open - 1)));
      // Everything from the name to the closing parenthesis goes, whatever stood between them.
      NumberBuffer buffer;
      rewrite(working, census, at, close, formatNumber(value, NumberForm::Number, buffer));
    }
  });
  if (!done) {
    working.assign(1, '0');
    census = takeCensus(working);
  }
}

// The argument of a call that is a call itself, and the calls nested in it: the ")" of each "("
// and which built-ins occur anywhere in the text.
struct ExpressionImpl::CallIndex : GroupIndex {
  CallIndex(std::string_view content, bool copied, std::uint64_t callOutsNow)
      : GroupIndex(content, copied, callOutsNow) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!kBuiltinInitials.contains(text[i])) continue;
      if (const Builtin* builtin = builtinAt(text.substr(i))) occurring |= 1U << rankOf(*builtin);
    }
  }
  static unsigned rankOf(const Builtin& builtin) noexcept { return static_cast<unsigned>(&builtin - kBuiltins.data()); }
  // The built-in whose call `level`, a trimmed part of the text, is, and nothing else, when no
  // built-in before it in kBuiltins occurs in the text: traiterOpUnaire takes that call first, and
  // whatever its argument holds goes to the argument's Eval. Null for any other level.
  const Builtin* soleCall(std::string_view level) const noexcept {
    const Builtin* builtin = builtinAt(level);
    if (builtin == nullptr) return nullptr;
    const std::size_t open = builtin->name.size();
    if (level.size() <= open + 1 || level[open] != '(' || closingOf(level, open) != level.size() - 1) return nullptr;
    return (occurring & ((1U << rankOf(*builtin)) - 1)) == 0 ? builtin : nullptr;
  }

  unsigned occurring = 0;  // bit r: kBuiltins[r] occurs
};

double ExpressionImpl::evalArgument(std::string_view content) {
  const std::string_view text = trimmed(content);
  const Builtin* inner = text.empty() || !kBuiltinInitials.contains(text[0]) ? nullptr : builtinAt(text);
  if (inner != nullptr && text.size() > inner->name.size() && text[inner->name.size()] == '(') {
    const CallIndex index(content, !sinks->entries.empty(), outsideChanges());
    return evalCallView(index.text, index);
  }
  std::string argument(content);
  return Eval(argument);
}

// Eval on a level that is one call: the charge of its text, the argument's value, the call's
// number text, and on that text steps 3 to 10, which need no copy of it when they would only
// read it. Any other level, and every level once a sink may have stored a name, is copied and
// goes through Eval's steps.
double ExpressionImpl::evalCallView(std::string_view content, const CallIndex& index) {
  DepthScope level(depth_);
  if (viewRefused(content)) return 0;
  std::string working;
  const std::string_view text = trimmed(content);
  const Builtin* builtin = index.callOuts == outsideChanges() ? index.soleCall(text) : nullptr;
  if (builtin == nullptr) {
    working.assign(content);
    return evalSteps(working);
  }
  if (const auto charged = failureOf([&] { chargeWork(content.size()); })) {
    working.assign(content);
    report(stage::Eval, *charged, working);
    return 0;
  }
  const std::size_t open = builtin->name.size();
  const double argument = evalCallView(text.substr(open + 1, text.size() - open - 2), index);
  NumberBuffer buffer;
  std::string_view number;
  double value = 0;
  if (const auto failure =
          failureOf([&] { number = formatNumber(builtin->apply(argument), NumberForm::Number, buffer, &value); })) {
    working.assign(text);
    report(stage::traiterOpUnaire, *failure, working);
    number = "0";
    value = 0;
  }
  const TextCensus census = takeCensus(number);
  if (census.functionInitials == 0 && census.variableInitials == 0 && readsBackSafely(value)) return value;
  working.assign(number);
  return evalAfterCalls(working);
}

// The literal walk adds the distance to each occurrence in turn and restarts one character past
// it, all in 16 bits: it overflows when the last occurrence starts beyond 32,767, or when the
// first one starts at 32,767 itself (its restart position is 32,768).
std::int16_t ExpressionImpl::DernierePosition(std::size_t first, std::size_t last) {
  narrow16(static_cast<std::int64_t>(first) + 2);
  return narrow16(static_cast<std::int64_t>(last) + 1);
}

// traiterOpBinaire on a text and the walk of its left sides. Every left side is an Eval of its
// own whose steps run here instead of in a recursion, and the operations are applied on the way
// back, innermost first, exactly as the recursion would; right sides are recursive Evals.
//
// The levels are read as views of a base text: first the working text, then its left sides,
// trimmed, each a prefix of the one before. While the base holds nothing for Eval's steps 2 to 7,
// a left side's steps only trim it and read it, so it needs no copy; otherwise it is copied and
// goes through the steps, and the text they leave is the next base. Whether a sign splits does
// not depend on the level it is read in (what follows a level's text is a blank or the sign it
// was cut at), so each rank keeps two cursors that only move left: the last occurrence of its
// sign, and for "+" and "-" the last one that is an operation. A chain is thus read once, however
// many levels it has.
class ExpressionImpl::OperatorWalk {
public:
  OperatorWalk(ExpressionImpl& impl, std::string& working, const TextCensus& census)
      : impl_(impl), working_(working), census_(census), pending_(impl.pendingOperations_), bottom_(pending_.size()) {}
  // A sink that throws ends the walk: its operations leave the stack unapplied.
  ~OperatorWalk() { pending_.resize(bottom_); }
  OperatorWalk(const OperatorWalk&) = delete;
  OperatorWalk& operator=(const OperatorWalk&) = delete;

  double run();

private:
  struct Base {
    Base(std::string_view t, const TextCensus& c) : text(t), lead(t.find_first_not_of(kBlank)), census(c) {
      occurrence.fill(t.size());
      candidate.fill(t.size());
      first.fill(kNone);
      for (std::size_t i = lead, seen = 0; i < t.size() && seen < first.size(); ++i) {
        const int rank = rankOf(t[i]);
        if (rank < 0 || first[static_cast<std::size_t>(rank)] != kNone) continue;
        first[static_cast<std::size_t>(rank)] = i;
        firstOperator = std::min(firstOperator, i);
        ++seen;
      }
    }
    std::string_view text;
    std::size_t lead;
    // Per rank: the first occurrence of its sign, and the two cursors.
    std::array<std::size_t, 5> first;
    std::array<std::size_t, 5> occurrence;
    std::array<std::size_t, 5> candidate;
    std::size_t firstOperator = kNone;
    // The census of the base's text, and whether that text holds nothing for steps 2 to 7, for
    // the census's stamp.
    TextCensus census;
    bool idleKnown = false;
    bool idle = false;
    // The numeric text at the lead, which every level shares.
    bool scanned = false;
    NumericScan number{};
  };

  struct Split {
    std::size_t at = kNone;
    char sign = 0;
  };

  Split findSplit(Base& base, std::size_t start, std::size_t end);
  // Each is a part of run, taken apart to be read, and kept in it.
  [[gnu::always_inline]] bool nextLevel(Base& base, std::size_t at, std::size_t& start, std::size_t& end,
                                        double& value);
  [[gnu::always_inline]] double applyPending(double value);
  bool holdsNothing(Base& base);
  // A report of a level that has no string of its own: a copy is made for the sinks.
  void reportCopy(std::string_view name, ErrorKind kind, std::string_view text);
  std::string& own(std::string text) { return *owned_.emplace_back(std::make_unique<std::string>(std::move(text))); }

  ExpressionImpl& impl_;
  std::string& working_;
  const TextCensus& census_;  // the working text's
  std::vector<PendingOperation>& pending_;
  const std::size_t bottom_;  // where this walk's operations start
  // The copies that bases and pending levels view, alive until the walk ends.
  std::vector<std::unique_ptr<std::string>> owned_;
};

double ExpressionImpl::OperatorWalk::run() {
  // A sink may rewrite the working text while a report is delivered, so with sinks connected
  // the views are taken of a copy; the reports of the first level still carry the text itself.
  Base base(impl_.sinks->entries.empty() ? std::string_view(working_) : std::string_view(own(working_)), census_);
  std::size_t start = 0;
  std::size_t end = base.text.size();
  double value = 0;
  for (bool firstLevel = true;; firstLevel = false) {
    Split split;
    double right = 0;
    const auto failure = failureOf([&] {
      split = findSplit(base, start, end);
      if (split.at == kNone) return;
      std::string rightText(base.text.substr(split.at + 1, end - split.at - 1));
      // A part of a text that holds nothing for steps 2 to 7 holds nothing for them either.
      right = holdsNothing(base) ? impl_.evalIdlePart(rightText) : impl_.Eval(rightText);
    });
    const std::string_view level = base.text.substr(start, end - start);
    if (failure) {
      if (firstLevel) {
        impl_.report(stage::traiterOpBinaire, *failure, working_);
      } else {
        reportCopy(stage::traiterOpBinaire, *failure, level);
      }
    }
    if (failure || split.at == kNone) {
      value = 0;
      break;
    }
    pending_.push_back({right, level, split.sign, firstLevel});

    if (!nextLevel(base, split.at, start, end, value)) break;
  }
  return applyPending(value);
}

// The left side's Eval, of the text before the split at `at`: true when the walk goes on with the
// level [start, end) of `base`, false when `value`, the side's value, ends it.
inline bool ExpressionImpl::OperatorWalk::nextLevel(Base& base, std::size_t at, std::size_t& start, std::size_t& end,
                                                    double& value) {
  const std::string_view uncut = base.text.substr(start, at - start);
  if (impl_.evalRefused(false)) {
    reportCopy(stage::Eval, ErrorKind::OutOfMemory, uncut);
    value = 0;
    return false;
  }
  if (!holdsNothing(base)) {
    std::string& current = own(std::string(uncut));
    StepsOutcome outcome;
    if (!impl_.guarded(stage::Eval, current, [&] { outcome = impl_.prepare(current); })) {
      value = 0;
      return false;
    }
    if (!outcome.toOperatorStage) {
      value = outcome.value;
      return false;
    }
    base = Base(current, outcome.census);
    start = 0;
    end = current.size();
    return true;
  }
  // Steps 1, 8 and 9 on a view: the charge of the text as cut, the trim, the numeric reading,
  // the operator test.
  if (const auto charged = failureOf([&] { impl_.chargeWork(uncut.size()); })) {
    reportCopy(stage::Eval, *charged, uncut);
    value = 0;
    return false;
  }
  std::size_t cut = at;
  while (cut > base.lead && base.text[cut - 1] == kBlank) --cut;
  if (cut <= base.lead) {  // an empty side counts 0
    value = 0;
    return false;
  }
  start = base.lead;
  end = cut;
  // The numeric text at the lead is the same for every level: no level ends inside it, since
  // a sign inside a number text is never a split.
  if (!base.scanned) {
    base.number = scanNumeric(base.text.substr(base.lead), false);
    base.scanned = true;
  }
  if (base.number.length == end - start) {
    if (const auto read = failureOf([&] { value = numericValue(base.text.substr(start), base.number); })) {
      reportCopy(stage::Eval, *read, base.text.substr(start, end - start));
      value = 0;
    }
    return false;
  }
  if (base.firstOperator >= end) {
    value = 0;
    return false;
  }
  return true;
}

// The operations of this walk, innermost first, applied to the value of the last left side.
inline double ExpressionImpl::OperatorWalk::applyPending(double value) {
  while (pending_.size() > bottom_) {
    const PendingOperation p = pending_.back();
    pending_.pop_back();
    if (const auto failure = failureOf([&] { value = combine(p.sign, value, p.right); })) {
      if (p.working) {
        impl_.report(stage::traiterOpBinaire, *failure, working_);
      } else {
        reportCopy(stage::traiterOpBinaire, *failure, p.text);
      }
      value = 0;
    }
  }
  return value;
}

// The signs in rank order, the last occurrence of each in the level [start, end) of the base;
// for "+" and "-" the last one that is an operation.
ExpressionImpl::OperatorWalk::Split ExpressionImpl::OperatorWalk::findSplit(Base& base, std::size_t start,
                                                                            std::size_t end) {
  const std::string_view level = base.text.substr(start, end - start);
  // The last index below `from`, down to the level's start, that satisfies `match`.
  const auto lastBefore = [&](std::size_t from, auto match) {
    std::size_t i = from;
    while (i > start && !match(i - 1)) --i;
    return i > start ? i - 1 : kNone;
  };
  for (std::size_t r = 0; r < kOperatorSigns.size(); ++r) {
    const char sign = kOperatorSigns[r];
    // A sign whose first occurrence in the base lies beyond the level does not occur in it.
    const std::size_t last = base.first[r] >= end ? kNone
                                                  : lastBefore(std::min(base.occurrence[r], end),
                                                               [&](std::size_t i) { return base.text[i] == sign; });
    if (last == kNone) {
      base.occurrence[r] = start;
      continue;
    }
    base.occurrence[r] = last + 1;
    // Once the whole level passed the 16-bit walk, every shorter left part passes it too.
    DernierePosition(base.first[r] - start, last - start);
    if (sign != '+' && sign != '-') return {last, sign};
    const std::size_t found = lastBefore(std::min(base.candidate[r], last + 1), [&](std::size_t i) {
      return base.text[i] == sign && splitsAt(level, i - start);
    });
    base.candidate[r] = found == kNone ? start : found + 1;
    if (found != kNone) return {found, sign};
  }
  return {};
}

// A sink that evaluates an assignment or a definition may bring in a name that occurs in the
// base: its census is then taken again. The base's text itself is the walk's own while sinks are
// connected, and no sink rewrites it.
bool ExpressionImpl::OperatorWalk::holdsNothing(Base& base) {
  if (!base.idleKnown || base.census.stamp != impl_.outsideChanges()) {
    impl_.refresh(base.census, base.text);
    base.idle = impl_.holdsNothingToRewrite(base.text, base.census);
    base.idleKnown = true;
  }
  return base.idle;
}

void ExpressionImpl::OperatorWalk::reportCopy(std::string_view name, ErrorKind kind, std::string_view text) {
  std::string copy(text);
  impl_.report(name, kind, copy);
}

// The one-pass evaluation stands for this stage in OnePass::readRanks, with the same readers
// (see expression_impl.h).
double ExpressionImpl::traiterOpBinaire(std::string& working, const TextCensus& census) {
  return OperatorWalk(*this, working, census).run();
}

}  // namespace korvel::detail
