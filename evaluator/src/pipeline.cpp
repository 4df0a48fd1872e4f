// Eval: the fixed pipeline of stages that reduces a working text in place, then reads it as a
// number or splits it at an operator sign.

#include "expression_impl.h"
#include "number_forms.h"
#include "text.h"

namespace korvel::detail {

double ExpressionImpl::Eval(std::string& working) {
  DepthScope level(depth_);
  ++evalCalls_;
  if (depth_ > kMaxNesting || evalCalls_ > kMaxEvalCalls || stackNearlyExhausted()) {
    report("Eval", ErrorKind::OutOfMemory, working);
    return 0;
  }
  return evalSteps(working);
}

// Everything Eval does below its own level: its guard, its steps, and the split.
double ExpressionImpl::evalSteps(std::string& working) {
  double value = 0;
  guarded("Eval", working, [&] {
    const Prepared prepared = prepare(working);
    value = prepared.split ? split(working, prepared.idle) : prepared.value;
  });
  return value;
}

// Steps 1 to 9 of Eval; a text that is neither numeric nor free of operator signs is left for
// the operator stage.
Prepared ExpressionImpl::prepare(std::string& working) {
  chargeWork(working.size());
  trimInPlace(working);
  // Steps 2 to 6 find nothing in a text without a call, a stored name, a group or a double minus;
  // when there is no point either, the text reaches step 8 as it came.
  const bool idle = !plainPath_ && substitutionsIdle(working);
  if (!idle) {
    traiterOpUnaire(working);
    TraiterFonction(working);
    TraiterVariable(working);
    traiterParenthese(working);
    TraiterMoinsUnaire(working);
  }
  const bool unchanged = working.find('.') == std::string::npos;
  PointEnVirgule(working);
  if (double value = 0; readNumeric(working, value)) return {false, value, false};
  if (!ContientOperateur(working)) return {false, 0, false};
  return {true, 0, idle && unchanged};
}

// Step 10. When no stage would find anything in any part of the text, its sides are evaluated
// over views of it.
double ExpressionImpl::split(std::string& working, bool idle) {
  if (!plainPath_ && (idle || stagesIdle(working))) return fastSplit(working);
  return traiterOpBinaire(working);
}

void ExpressionImpl::PointEnVirgule(std::string& working) {
  for (auto at = working.find('.'); at != std::string::npos; at = working.find('.', at + 1)) working[at] = ',';
}

}  // namespace korvel::detail
