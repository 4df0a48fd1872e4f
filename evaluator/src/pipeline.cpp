// Eval: the fixed pipeline of stages that reduces a working text in place, in this order.
//
//   1. The working text is trimmed.
//   2. traiterOpUnaire: each built-in call becomes the number text of its value.
//   3. TraiterFonction: each call of a user function becomes its body in parentheses, its
//      parameters replaced by the regional number texts of the arguments' values.
//   4. TraiterVariable: each variable becomes the regional number text of its value.
//   5. traiterParenthese: each group becomes the number text of its value.
//   6. TraiterMoinsUnaire: each "-" that follows another "-" is resolved.
//   7. PointEnVirgule: every "." becomes ",".
//   8. A numeric text gives its value by the numeric reading.
//   9. A text without an operator sign gives 0, without a report.
//  10. traiterOpBinaire splits the text at one operator sign and gives the operation's value.
//
// Comments elsewhere that name a step by its number mean this list.
#include "expression_impl.h"
#include "number_forms.h"
#include "stage_names.h"
#include "text.h"

namespace korvel::detail {

double ExpressionImpl::Eval(std::string& working) {
  DepthScope level(depth_);
  if (evalRefused(true)) {
    report(stage::Eval, ErrorKind::OutOfMemory, working);
    return 0;
  }
  return evalSteps(working);
}

bool ExpressionImpl::viewRefused(std::string_view content) {
  if (!evalRefused(true)) return false;
  std::string copy(content);
  report(stage::Eval, ErrorKind::OutOfMemory, copy);
  return true;
}

bool ExpressionImpl::evalRefused(bool nests) noexcept {
  ++evalCalls_;
  return evalCalls_ > bounds_.maxEvalCalls || (nests && (depth_ > bounds_.maxNesting || stackNearlyExhausted()));
}

// Everything Eval does below its own level: its guard, its steps, and the split.
double ExpressionImpl::evalSteps(std::string& working) {
  double value = 0;
  guarded(stage::Eval, working, [&] {
    const StepsOutcome outcome = prepare(working);
    value = outcome.toOperatorStage ? traiterOpBinaire(working, outcome.census) : outcome.value;
  });
  return value;
}

// Eval's guard, steps 1, 8 and 9 and the split: steps 2 to 7 would find nothing, and the census
// that would say so is taken only for the operator stage.
double ExpressionImpl::evalIdlePart(std::string& working) {
  DepthScope level(depth_);
  if (evalRefused(true)) {
    report(stage::Eval, ErrorKind::OutOfMemory, working);
    return 0;
  }
  double value = 0;
  guarded(stage::Eval, working, [&] {
    chargeWork(working.size());
    trimInPlace(working);
    if (readNumeric(working, value)) return;
    if (ContientOperateur(working)) value = traiterOpBinaire(working, takeCensus(working));
  });
  return value;
}

// Eval's steps 3 to 10, under Eval's guard, on a text that traiterOpUnaire has left.
double ExpressionImpl::evalAfterCalls(std::string& working) {
  double value = 0;
  guarded(stage::Eval, working, [&] {
    const StepsOutcome outcome = steps<false>(working);
    value = outcome.toOperatorStage ? traiterOpBinaire(working, outcome.census) : outcome.value;
  });
  return value;
}

StepsOutcome ExpressionImpl::prepare(std::string& working) { return steps<true>(working); }

// Steps 1 to 9, or 3 to 9 without `fromStart`; a text that is neither numeric nor free of
// operator signs is left for step 10. A step runs only where the census says the text may hold
// what it looks for; the substitution stages and traiterParenthese rewrite the text as they find
// it, and its census is taken again.
template <bool fromStart>
StepsOutcome ExpressionImpl::steps(std::string& working) {
  if constexpr (fromStart) {
    chargeWork(working.size());
    trimInPlace(working);
  }
  TextCensus census = takeCensus(working);
  if (fromStart && census.builtinInitials != 0) {
    traiterOpUnaire(working, census);
    refresh(census, working);
  }
  if (census.functionInitials != 0) {
    TraiterFonction(working);
    census = takeCensus(working);
  }
  if (census.variableInitials != 0) {
    TraiterVariable(working);
    census = takeCensus(working);
  }
  if (census.groups != 0) {
    traiterParenthese(working);
    census = takeCensus(working);
  }
  return finishSteps(working, census);
}

// Steps 6 to 9.
StepsOutcome ExpressionImpl::finishSteps(std::string& working, TextCensus census) {
  refresh(census, working);
  if (census.minusSigns >= 2) TraiterMoinsUnaire(working, census);
  if (census.points != 0) {
    PointEnVirgule(working);
    census.gained(',', census.points, fonctions.names(), memoires.names());
    census.points = 0;
  }
  if (double value = 0; readNumeric(working, value)) return {false, value, census};
  return {census.operatorSigns != 0, 0, census};
}

// The one shortcut past steps 2 to 7, taken by the operator stage for the parts of a text that
// these steps have already left: a text holds nothing for them when it has no built-in name, no
// stored name, no group, no pair of minus signs and no point. Any part of such a text holds
// nothing either, so the steps would leave every side exactly as it is cut.
bool ExpressionImpl::holdsNothingToRewrite(std::string_view text, const TextCensus& census) const {
  if (census.groups != 0 || census.points != 0) return false;
  if (census.minusSigns >= 2 && holdsMinusPair(text)) return false;
  if (census.builtinInitials != 0 && ContientFonction(text)) return false;
  if (census.functionInitials != 0 && fonctions.names().occursIn(text)) return false;
  return census.variableInitials == 0 || !memoires.names().occursIn(text);
}

// A stamp that has not moved says that no sink has rewritten the text since the census was
// taken, so the part replaced is the one counted.
void ExpressionImpl::rewrite(std::string& working, TextCensus& census, std::int64_t first, std::int64_t last,
                             std::string_view with) const {
  if (census.stamp != outsideChanges()) {
    replaceRange(working, first, last, with);
    census = takeCensus(working);
    return;
  }
  const Span span = clampedRange(working.size(), first, last);
  const TextCensus removed = takeCensus(std::string_view(working).substr(span.from, span.to - span.from));
  const TextCensus added = takeCensus(with);
  // A text that grows grows again with the next call replaced: room for both at once.
  const std::size_t size = working.size() - (span.to - span.from) + with.size();
  if (size > working.capacity()) working.reserve(2 * size);
  working.replace(span.from, span.to - span.from, with);
  census.replaced(removed, added);
}

void ExpressionImpl::PointEnVirgule(std::string& working) {
  for (auto at = working.find('.'); at != std::string::npos; at = working.find('.', at + 1)) working[at] = ',';
}

}  // namespace korvel::detail
