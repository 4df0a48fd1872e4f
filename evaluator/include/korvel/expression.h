// An Expression holds one text, evaluates it by rewriting it in place, and reports the failures
// of its stages through the EvalError event while the evaluation goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "korvel/error.h"
#include "korvel/export.h"

namespace korvel {

namespace detail {
class ExpressionImpl;
struct SinkList;
}  // namespace detail

// A sink of EvalError. strExpression is the failing stage's working text itself: assigning it
// replaces that text for the rest of the evaluation.
using EvalErrorSink = std::function<void(std::string& FonctionName, std::string& errDesc, std::string& strExpression)>;

// Returned by connectEvalError. disconnect() is idempotent and safe after the Expression is gone;
// letting the handle go does not disconnect.
class KORVEL_EXPORT Connection {
public:
  Connection() = default;
  void disconnect() noexcept;
  bool connected() const noexcept;

private:
  friend class Expression;
  Connection(std::weak_ptr<detail::SinkList> sinks, std::uint64_t id) : sinks_(std::move(sinks)), id_(id) {}
  std::weak_ptr<detail::SinkList> sinks_;
  std::uint64_t id_ = 0;
};

class KORVEL_EXPORT Expression {
public:
  Expression();
  // An Expression on a given implementation: how the library's own tests and fuzzers choose the
  // road an evaluation takes and its bounds.
  explicit Expression(std::unique_ptr<detail::ExpressionImpl> impl);
  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // The Expression property: "0" for a new object.
  const std::string& expression() const noexcept;
  void setExpression(std::string text);

  // Evaluates the stored text. Throws korvel::Error when an assignment or a definition fails.
  double Evaluer();

  // Sinks are called synchronously, in connection order, for every report.
  Connection connectEvalError(EvalErrorSink sink);

private:
  std::unique_ptr<detail::ExpressionImpl> impl_;
};

}  // namespace korvel
