// Eval: the fixed pipeline of stages that reduces a working text in place, then reads it as a
// number or splits it at an operator sign.

#include "expression_impl.h"
#include "numeric_reading.h"
#include "text.h"

namespace korvel::detail {

double ExpressionImpl::Eval(std::string& working) {
  DepthScope level(depth_);
  ++evalCalls_;
  if (depth_ > kMaxNesting || evalCalls_ > kMaxEvalCalls) {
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
    value = prepared.split ? split(working) : prepared.value;
  });
  return value;
}

// Steps 1 to 9 of Eval; a text that is neither numeric nor free of operator signs is left for
// the operator stage.
Prepared ExpressionImpl::prepare(std::string& working) {
  chargeWork(working.size());
  trimInPlace(working);
  traiterOpUnaire(working);
  TraiterFonction(working);
  TraiterVariable(working);
  traiterParenthese(working);
  TraiterMoinsUnaire(working);
  PointEnVirgule(working);
  if (isNumeric(working)) return {false, numericValue(working)};
  if (!ContientOperateur(working)) return {false, 0};
  return {true, 0};
}

// Step 10. When no stage would find anything in any part of the text, its sides are evaluated
// over views of it.
double ExpressionImpl::split(std::string& working) {
  if (!plainPath_ && stagesIdle(working)) return fastSplit(working);
  return traiterOpBinaire(working);
}

void ExpressionImpl::PointEnVirgule(std::string& working) {
  for (auto at = working.find('.'); at != std::string::npos; at = working.find('.', at + 1)) working[at] = ',';
}

}  // namespace korvel::detail
