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

bool ExpressionImpl::evalRefused(bool nests) noexcept {
  ++evalCalls_;
  return evalCalls_ > bounds_.maxEvalCalls || (nests && (depth_ > bounds_.maxNesting || stackNearlyExhausted()));
}

// Everything Eval does below its own level: its guard, its steps, and the split.
double ExpressionImpl::evalSteps(std::string& working) {
  double value = 0;
  guarded(stage::Eval, working, [&] {
    const Prepared prepared = prepare(working);
    value = prepared.split ? traiterOpBinaire(working) : prepared.value;
  });
  return value;
}

// Steps 1 to 9; a text that is neither numeric nor free of operator signs is left for step 10.
Prepared ExpressionImpl::prepare(std::string& working) {
  chargeWork(working.size());
  trimInPlace(working);
  traiterOpUnaire(working);
  TraiterFonction(working);
  TraiterVariable(working);
  traiterParenthese(working);
  return finishSteps(working);
}

// Steps 6 to 9.
Prepared ExpressionImpl::finishSteps(std::string& working) {
  TraiterMoinsUnaire(working);
  PointEnVirgule(working);
  if (double value = 0; readNumeric(working, value)) return {false, value};
  return {ContientOperateur(working), 0};
}

// The one shortcut past steps 2 to 7, taken by the operator stage for the parts of a text that
// these steps have already left: a text holds nothing for them when it has no built-in name, no
// stored name, no group, no pair of minus signs and no point. Any part of such a text holds
// nothing either, so the steps would leave every side exactly as it is cut.
bool ExpressionImpl::holdsNothingForSteps2To7(std::string_view text) const {
  if (text.find('(') != std::string_view::npos || text.find('.') != std::string_view::npos || holdsMinusPair(text) ||
      ContientFonction(text)) {
    return false;
  }
  return !fonctions.names().occursIn(text) && !memoires.names().occursIn(text);
}

void ExpressionImpl::PointEnVirgule(std::string& working) {
  for (auto at = working.find('.'); at != std::string::npos; at = working.find('.', at + 1)) working[at] = ',';
}

}  // namespace korvel::detail
