// The public Expression object, its EvalError connections, and Evaluer's dispatch to an
// assignment, a definition or the pipeline.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "expression_impl.h"

namespace korvel {

namespace detail {

bool SinkList::contains(std::uint64_t id) const noexcept {
  return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
}

void SinkList::remove(std::uint64_t id) noexcept {
  std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
}

ExpressionImpl::ExpressionImpl() {
  const char* plain = std::getenv("KORVEL_PLAIN_PATH");
  plainPath_ = plain != nullptr && std::strcmp(plain, "1") == 0;
}

// Sinks connected or disconnected while a report is delivered count from the next report: the
// list is walked as it stood, and a sink disconnected meanwhile is skipped.
void ExpressionImpl::report(std::string_view FonctionName, ErrorKind kind, std::string& strExpression) {
  if (sinks->entries.empty()) return;
  const std::shared_ptr<SinkList> list = sinks;
  const std::vector<SinkList::Entry> snapshot = list->entries;
  for (const auto& entry : snapshot) {
    if (!list->contains(entry.id)) continue;
    std::string name(FonctionName);
    std::string desc(description(kind));
    try {
      (*entry.sink)(name, desc, strExpression);
    } catch (...) {
      throw SinkFailure{std::current_exception()};
    }
  }
}

void ExpressionImpl::chargeWork(std::size_t bytes) {
  work_ += static_cast<std::int64_t>(bytes) + 1;
  if (work_ > kMaxWork) throw Error(ErrorKind::OutOfMemory);
}

double ExpressionImpl::Evaluer() {
  const bool nested = depth_ > 0;
  if (nested) {
    if (depth_ >= kMaxNesting || sinkEvaluations_ >= kMaxSinkEvaluations) throw Error(ErrorKind::OutOfMemory);
    ++sinkEvaluations_;
  } else {
    sinkEvaluations_ = 0;
    evalCalls_ = 0;
    work_ = 0;
  }
  try {
    if (EstAffectation(stored)) return Affecter(stored);
    if (EstDefinition(stored)) return DefinirFonction(stored);
    return Eval(stored);
  } catch (const SinkFailure& failure) {
    std::rethrow_exception(failure.error);
  }
}

}  // namespace detail

void Connection::disconnect() noexcept {
  if (auto list = sinks_.lock()) list->remove(id_);
}

bool Connection::connected() const noexcept {
  const auto list = sinks_.lock();
  return list && list->contains(id_);
}

Expression::Expression() : impl_(std::make_unique<detail::ExpressionImpl>()) {}

Expression::~Expression() = default;

const std::string& Expression::expression() const noexcept { return impl_->stored; }

void Expression::setExpression(std::string text) { impl_->stored = std::move(text); }

double Expression::Evaluer() { return impl_->Evaluer(); }

Connection Expression::connectEvalError(EvalErrorSink sink) {
  auto& list = *impl_->sinks;
  const std::uint64_t id = list.nextId++;
  list.entries.push_back({id, std::make_shared<EvalErrorSink>(std::move(sink))});
  return Connection(impl_->sinks, id);
}

}  // namespace korvel
