#include "direct_backend.h"

#include <utility>

#include "korvel/error_kinds.h"

namespace korvel::cli {

DirectBackend::DirectBackend() {
  // The sink lives as long as the Expression, which is destroyed before the reports it fills.
  expression_.connectEvalError([this](std::string& FonctionName, std::string& errDesc, std::string& strExpression) {
    reports_.push_back({FonctionName, errDesc, strExpression});
  });
}

Outcome DirectBackend::evaluate(const std::string& text) {
  reports_.clear();
  expression_.setExpression(text);
  Outcome outcome;
  try {
    outcome.result = expression_.Evaluer();
  } catch (const korvel::Error& error) {
    outcome.error =
        EvaluationFailure{std::string(korvel::rowOf(error.kind()).jsonName), std::string(error.description())};
  }
  outcome.stored = expression_.expression();
  outcome.reports = std::move(reports_);
  reports_.clear();
  return outcome;
}

}  // namespace korvel::cli
