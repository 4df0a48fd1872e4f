/*
 * Evaluates expressions with literal versions of three stages, so that tests can hold the faster
 * roads to the same values, stored texts and reports. Function calls and variables are expanded by
 * rewriting the working text in repeated passes, each search starting again at the front. The
 * operator stage splits a text at one sign, evaluates the right side through Eval, passes the left
 * side through prepare, and combines the results once the leftmost operand is known. Stage bodies
 * run inside guarded under the stage's name, which is how a thrown Error becomes a report.
 */
#include "reference_stages.h"

#include <string>
#include <string_view>
#include <vector>

#include "number_forms.h"
#include "operator_signs.h"
#include "stage_names.h"
#include "text.h"

namespace korvel::testing {

namespace {

using detail::Path;

class ReferenceExpression final : public detail::ExpressionImpl {
public:
  // StagesAlone keeps the one-pass evaluation from answering first, so that texts reach the
  // overrides below.
  explicit ReferenceExpression(const detail::Bounds& bounds) : ExpressionImpl(Path::StagesAlone, bounds) {}

private:
  // Where a text splits: the sign and its 1-based position (0: nowhere).
  struct Split {
    char sign = 0;
    std::int64_t position = 0;
  };

  double traiterOpBinaire(std::string& working, const detail::TextCensus& census) override;
  void TraiterFonction(std::string& working) override;
  void TraiterVariable(std::string& working) override;
  static Split chooseSplit(const std::string& text);
};

// The 1-based position of the last `sign` before `position`, 0 if none.
std::int64_t lastPositionBefore(std::string_view text, char sign, std::int64_t position) {
  // Position 1 has nothing before it, and 1 - 2 cast to size_t would make rfind search the whole
  // text and find the same sign again. Otherwise position - 2 is the 0-based index just before the
  // sign: in 1-2-3, position 4 searches from index 2 and gives 2.
  if (position < 2) return 0;
  const auto found = text.rfind(sign, static_cast<std::size_t>(position - 2));
  return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

// The signs in rank order, the last occurrence of each; for "+" and "-" the last one that is an
// operation.
ReferenceExpression::Split ReferenceExpression::chooseSplit(const std::string& text) {
  for (const char sign : detail::kOperatorSigns) {
    const auto last = text.rfind(sign);
    std::int64_t p = last == std::string::npos ? 0 : DernierePosition(text.find(sign), last);
    if (sign == '+' || sign == '-') {
      // In 8-3*-2 the last minus, at 5, is the sign of a number, so the search goes back to the
      // one at 2.
      while (p > 0 && !detail::splitsAt(text, static_cast<std::size_t>(p - 1))) {
        p = lastPositionBefore(text, sign, p);
      }
    }
    if (p > 0) return {sign, p};
  }
  return {};
}

// A chain's left sides are walked, not recursed into, as the operator stage walks them: each is
// an Eval that counts toward the calls of the evaluation but not toward the nesting.
double ReferenceExpression::traiterOpBinaire(std::string& working, const detail::TextCensus& /*census*/) {
  struct Level {
    char sign;
    double right;
    std::string text;  // the level's working text, for a report of its operation
    bool working;      // the level is the working text itself
  };
  // 1-2-3 stacks (-, 3), then (-, 2), and stops at the value 1; unwinding gives 1-2 = -1, then
  // -1-3 = -4.
  std::vector<Level> levels;
  std::string current;
  // The first round works on the caller's own string, so that what a sink writes during a report
  // reaches the caller; later rounds work on current.
  std::string* text = &working;
  double value = 0;
  for (;;) {
    Split at;
    std::string left;
    double right = 0;
    const bool ok = guarded(detail::stage::traiterOpBinaire, *text, [&] {
      at = chooseSplit(*text);
      if (at.position == 0) return;
      left.assign(detail::leftOf(*text, at.position - 1));
      std::string rightText(detail::midOf(*text, at.position + 1));
      // The right side is evaluated before the left one is prepared, which fixes the order of
      // their reports.
      right = Eval(rightText);
    });
    if (!ok || at.position == 0) {
      // This 0 is the left operand of the levels already stacked, which are still combined below.
      value = 0;
      break;
    }
    const bool isWorking = text == &working;
    // The level keeps its text because a failing combine is reported only after current has been
    // overwritten. The move must come before left is put into current.
    levels.push_back({at.sign, right, isWorking ? std::string() : std::move(current), isWorking});
    current = std::move(left);
    text = &current;
    if (evalRefused(false)) {
      report(detail::stage::Eval, ErrorKind::OutOfMemory, current);
      value = 0;
      break;
    }
    // prepare may rewrite current, and the next round splits the rewritten text.
    detail::StepsOutcome outcome;
    if (!guarded(detail::stage::Eval, current, [&] { outcome = prepare(current); })) {
      value = 0;
      break;
    }
    if (!outcome.toOperatorStage) {
      value = outcome.value;
      break;
    }
  }
  while (!levels.empty()) {
    Level level = std::move(levels.back());
    levels.pop_back();
    // A combine that throws leaves 0 as the left operand of the next level, so 1/0+2 gives 2.
    double result = 0;
    guarded(detail::stage::traiterOpBinaire, level.working ? working : level.text,
            [&] { result = detail::combine(level.sign, value, level.right); });
    value = result;
  }
  return value;
}

// Passes over the function store until one expands nothing; each function expands the first
// occurrence of its name per pass.
void ReferenceExpression::TraiterFonction(std::string& working) {
  using namespace detail;
  if (fonctions.records().empty()) return;
  guarded(stage::TraiterFonction, working, [&] {
    // The budget is set from the length on entry and covers all passes. It ends a definition that
    // brings back its own name, such as f(a)=f(a), with Overflow.
    const std::int64_t budget = passBudget(working.size());
    std::int64_t expansions = 0;
    std::vector<CoupleParametre> pairs;
    for (bool expanded = true; expanded;) {
      expanded = false;
      for (const auto& fonction : fonctions.records()) {
        const std::int32_t at = narrow32(positionOf(working, fonction->nom()));
        if (at == 0) continue;
        if (++expansions > budget) throw Error(ErrorKind::Overflow);
        // Positions are 1-based: for f(3) the search starts at 2, and parentheses at 2 and 4 leave
        // one character from 3 as the arguments.
        std::int32_t open = narrow32(std::int64_t{at} + static_cast<std::int64_t>(fonction->nom().size()));
        std::int32_t close = 0;
        BorneParenthese(working, open, close);
        if (open == 0 || close <= open) throw Error(ErrorKind::InvalidArgument);
        std::string arguments = trimCopy(midOf(working, std::int64_t{open} + 1, std::int64_t{close} - open - 1));
        const std::string& param = fonction->param();
        std::string parameters = trimCopy(midOf(param, 2, static_cast<std::int64_t>(param.size()) - 2));
        const std::int16_t count = ApparierParametres(pairs, parameters, arguments);
        std::string body = fonction->implementation();
        for (std::int16_t index = 0; index < count; index = narrow16(std::int64_t{index} + 1)) {
          CoupleParametre& pair = pairs[static_cast<std::size_t>(index)];
          // A value whose text contains the parameter's name would be found again without end;
          // this limit stops it.
          const std::int64_t replacements = passBudget(body.size());
          for (std::int64_t done = 0;; ++done) {
            const std::int64_t k = positionOf(body, pair.parametre);
            if (k == 0) break;
            if (done >= replacements) throw Error(ErrorKind::Overflow);
            // The argument is evaluated once per occurrence, so a parameter absent from the body
            // leaves its argument unevaluated.
            const double value = Eval(pair.argument);
            NumberBuffer buffer;
            replaceRange(body, k, k + static_cast<std::int64_t>(pair.parametre.size()) - 1,
                         formatNumber(value, NumberForm::Regional, buffer));
            chargeWork(body.size());
            if (body.size() > bounds().maxWorkingText) throw Error(ErrorKind::OutOfMemory);
          }
        }
        // The parentheses keep the body one operand: with f(a)=a-1, f(2)*3 becomes (2-1)*3 = 3,
        // not 2-1*3 = -1.
        body.insert(body.begin(), '(');
        body.push_back(')');
        replaceRange(working, at, close, body);
        chargeWork(working.size());
        if (working.size() > bounds().maxWorkingText) throw Error(ErrorKind::OutOfMemory);
        expanded = true;
      }
    }
  });
}

// Passes over the variable store until one replaces nothing; each variable replaces the first
// occurrence of its name per pass.
void ReferenceExpression::TraiterVariable(std::string& working) {
  using namespace detail;
  if (memoires.records().empty()) return;
  guarded(stage::TraiterVariable, working, [&] {
    const std::int64_t budget = passBudget(working.size());
    std::int64_t replacements = 0;
    for (bool replaced = true; replaced;) {
      replaced = false;
      for (const auto& memoire : memoires.records()) {
        const std::string& name = memoire->Variable();
        const std::int16_t length = narrow16(static_cast<std::int64_t>(name.size()));
        const std::int16_t at = narrow16(positionOf(working, name));
        if (at == 0) continue;
        if (++replacements > budget) throw Error(ErrorKind::Overflow);
        const std::int16_t after = narrow16(std::int64_t{at} + length);
        NumberBuffer buffer;
        // The range is inclusive: for x*2 with x = 5, at is 1 and after is 2, so only character 1
        // changes, giving 5*2. Unlike a function body, the value gets no parentheses: 5-y with y =
        // -1,5 becomes 5--1,5.
        replaceRange(working, at, std::int64_t{after} - 1,
                     formatNumber(memoire->Valeur(), NumberForm::Regional, buffer));
        chargeWork(working.size());
        if (working.size() > bounds().maxWorkingText) throw Error(ErrorKind::OutOfMemory);
        replaced = true;
      }
    }
  });
}

}  // namespace

// Compare only with an evaluation under the same bounds, since maxWorkingText decides where a
// substitution fails.
std::unique_ptr<detail::ExpressionImpl> makeReferenceImpl(const detail::Bounds& bounds) {
  return std::make_unique<ReferenceExpression>(bounds);
}

}  // namespace korvel::testing
