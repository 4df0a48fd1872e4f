// The panel's Korvel Expression (uneExpression), reached as any separate client reaches it:
// created from "Zentrix.Expression" through the registry, its EvalError advised, its Expression
// property and Evaluer called by dispatch with identifiers looked up once, on creation. Nothing of Korvel is
// linked. When Korvel cannot be created, the next evaluation tries again.
#pragma once

#include <string_view>

#include "automation/dispatch.h"
#include "automation/events.h"
#include "automation/late_bound.h"
#include "eval_reports.h"

namespace ardemix {

inline constexpr std::string_view kExpressionProgId = "Zentrix.Expression";

class ExpressionClient {
public:
  ExpressionClient() = default;
  // The sink refers to this object: it neither moves nor copies.
  ExpressionClient(const ExpressionClient&) = delete;
  ExpressionClient& operator=(const ExpressionClient&) = delete;
  ~ExpressionClient() = default;  // the sink is unadvised before the object is let go

  bool exists() const noexcept { return static_cast<bool>(object_); }
  // Creates the object and advises the sink, all or nothing, unless it exists. Throws
  // automation::Error.
  void create();
  // Creates the object if need be, sets its Expression property to `text` and answers Evaluer.
  // Throws automation::Error when the object cannot be had or Evaluer fails outright.
  double evaluate(std::string_view text);
  // The reports raised by the last evaluate.
  const EvalReports& reports() const noexcept { return reports_; }

  const automation::Ref<automation::Dispatch>& object() const noexcept { return object_; }

private:
  automation::Ref<automation::Dispatch> object_;
  automation::DispIdCache ids_;  // Expression and Evaluer while the object exists, else empty
  automation::EventConnection connection_;
  EvalReports reports_;
};

}  // namespace ardemix
