// What the korvel command needs of an evaluator, whichever way it reaches one: linked directly
// (the C++ API) or created by programmatic identifier and driven by dispatch.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel::cli {

struct Report {
  std::string FonctionName;
  std::string errDesc;
  std::string strExpression;
};

struct EvaluationFailure {
  std::string kind;         // "invalid_argument", "overflow", ... ; empty when unknown
  std::string description;  // the description the evaluator gave
};

struct Outcome {
  std::optional<double> result;  // empty when Evaluer failed
  std::string stored;            // the Expression property after Evaluer
  std::vector<Report> reports;   // in the order they were raised
  std::optional<EvaluationFailure> error;
};

class Backend {
public:
  virtual ~Backend() = default;
  // Sets the Expression property to `text`, calls Evaluer and collects what happened.
  virtual Outcome evaluate(const std::string& text) = 0;
};

}  // namespace korvel::cli
