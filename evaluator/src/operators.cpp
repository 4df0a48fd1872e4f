// Arithmetic: built-in function calls become the number texts of their values, and a text
// without groups is split at one operator sign, its sides evaluated right side first.
#include <cmath>

#include "builtins.h"
#include "expression_impl.h"
#include "number_forms.h"
#include "operator_signs.h"
#include "text.h"

namespace korvel::detail {

namespace {

// The first letters of the names: a text holding none of them holds no name.
constexpr CharSet s_functionInitials("sclate");
constexpr CharSet s_operatorSigns(kOperatorSigns);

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
bool ExpressionImpl::ContientFonction(std::string_view text) const {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    if (s_functionInitials.contains(text[i]) && builtinAt(text.substr(i, 3))) return true;
  }
  return false;
}

bool ExpressionImpl::ContientOperateur(std::string_view text) const {
  return s_operatorSigns.anyIn(text);
}

void ExpressionImpl::traiterOpUnaire(std::string& working) {
  const bool done = guarded("traiterOpUnaire", working, [&] {
    // Only a sink that keeps writing calls into the text can outrun this budget.
    const std::int64_t budget = passBudget(working.size());
    for (std::int64_t pass = 1; ContientFonction(working); ++pass) {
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
      std::string argument(midOf(working, std::int64_t{open} + 1, std::int64_t{close} - open - 1));
      const double value = builtin->apply(Eval(argument));
      // Everything from the name to the closing parenthesis goes, whatever stood between them.
      NumberBuffer buffer;
      replaceRange(working, at, close, formatNumber(value, NumberForm::Number, buffer));
    }
  });
  if (!done) working.assign(1, '0');
}

bool ExpressionImpl::EstUnaire(std::string& text, std::int64_t position) {
  bool sign = false;
  guarded("EstUnaire", text, [&] { sign = position == 1 || followsOperatorSign(text, position); });
  return sign;
}

// The literal walk adds the distance to each occurrence in turn and restarts one character past
// it, all in 16 bits: it overflows when the last occurrence starts beyond 32,767, or when the
// first one starts at 32,767 itself (its restart position is 32,768).
std::int16_t ExpressionImpl::DernierePosition(std::string_view text, std::string_view what) {
  const auto last = text.rfind(what);
  if (last == std::string_view::npos) return 0;
  narrow16(static_cast<std::int64_t>(text.find(what)) + 2);
  return narrow16(static_cast<std::int64_t>(last) + 1);
}

// The signs in rank order, the last occurrence of each; for "+" and "-" the last one that is
// neither the sign of a number nor the sign of an exponent.
Split ExpressionImpl::chooseSplit(std::string& text) {
  for (const char sign : kOperatorSigns) {
    std::int64_t p = DernierePosition(text, std::string_view(&sign, 1));
    if (sign == '+' || sign == '-') {
      // Once the whole text passed the 16-bit walk, every shorter left part passes it too.
      while (p > 0 && (isExponentSign(text, p, text.size()) ||
                       (sign == '-' ? EstUnaire(text, p) : followsOperatorSign(text, p)))) {
        p = p > 1 ? lastPositionBefore(text, sign, p) : 0;
      }
    }
    if (p > 0) return {sign, p};
  }
  return {};
}

// A chain of one level (8-3-2, 1+1+...+1, 2*1*...*1) is walked, not recursed: every left side is
// a level of its own whose Eval steps run here, and the operations are applied on the way back,
// innermost first, exactly as the recursion would. Right sides are recursive Evals.
double ExpressionImpl::traiterOpBinaire(std::string& working) {
  struct Level {
    char sign;
    double right;
    // The level's working text, for a report of its operation: a range of `base`, which holds
    // the text of an earlier level when the stages left the left side as it was cut.
    std::shared_ptr<const std::string> base;
    std::size_t from;
    std::size_t length;
  };
  std::vector<Level> levels;
  std::string current;
  std::string* text = &working;
  std::shared_ptr<const std::string> base;
  std::size_t from = 0;
  std::size_t length = 0;
  double value = 0;
  for (;;) {
    Split at;
    std::string left;
    double right = 0;
    const bool ok = guarded("traiterOpBinaire", *text, [&] {
      at = chooseSplit(*text);
      if (at.position == 0) return;
      left.assign(leftOf(*text, at.position - 1));
      if (!base) {
        base = std::make_shared<const std::string>(working);
        length = working.size();
      }
      std::string rightText(midOf(*text, at.position + 1));
      right = Eval(rightText);
    });
    if (!ok || at.position == 0) {
      value = 0;
      break;
    }
    levels.push_back({at.sign, right, levels.empty() ? nullptr : base, from, length});

    // The left side's Eval, steps 1 to 9, on a copy of the left text.
    const std::string_view cut = trimmed(std::string_view(*base).substr(from, static_cast<std::size_t>(at.position - 1)));
    current = std::move(left);
    text = &current;
    // The left side is an Eval of its own, walked here instead of recursed into: it counts
    // toward the evaluation's calls like any other, though not toward the nesting.
    if (++evalCalls_ > kMaxEvalCalls) {
      report("Eval", ErrorKind::OutOfMemory, current);
      value = 0;
      break;
    }
    Prepared prepared;
    if (!guarded("Eval", current, [&] { prepared = prepare(current); })) {
      value = 0;
      break;
    }
    if (current == cut) {
      from = static_cast<std::size_t>(cut.data() - base->data());
      length = cut.size();
    } else {
      base = std::make_shared<const std::string>(current);
      from = 0;
      length = current.size();
    }
    if (!prepared.split) {
      value = prepared.value;
      break;
    }
    if (!plainPath_ && (prepared.idle || stagesIdle(current))) {
      value = fastSplit(current);
      break;
    }
  }
  while (!levels.empty()) {
    const Level level = std::move(levels.back());
    levels.pop_back();
    std::string own;
    std::string& reportText = level.base ? (own.assign(*level.base, level.from, level.length), own) : working;
    double result = 0;
    guarded("traiterOpBinaire", reportText, [&] { result = combine(level.sign, value, level.right); });
    value = result;
  }
  return value;
}

}  // namespace korvel::detail
