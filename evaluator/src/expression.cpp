// The public Expression object, its EvalError connections, and Evaluer's dispatch to an
// assignment, a definition, the one-pass evaluation or the pipeline.
#include <pthread.h>

#include <algorithm>
#include <cstdint>

#include "expression_impl.h"
#include "one_pass.h"

namespace korvel {

namespace detail {

namespace {

// The lowest address this thread's stack may reach before an Eval stops going deeper; 0 when the
// bounds cannot be known.
std::uintptr_t stackFloor() noexcept {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* lowest = nullptr;
  std::size_t size = 0;
  const int got = pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  if (got != 0) return 0;
  return reinterpret_cast<std::uintptr_t>(lowest) + std::min(kStackReserve, size / 4);
}

// Found once per thread: the stack does not move.
std::uintptr_t threadStackFloor() noexcept {
  static thread_local const std::uintptr_t floor = stackFloor();
  return floor;
}

}  // namespace

// The frame address is on the thread's own stack even where a sanitizer moves locals elsewhere.
bool ExpressionImpl::stackNearlyExhausted() const noexcept {
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stackFloor_;
}

bool SinkList::contains(std::uint64_t id) const noexcept {
  return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
}

void SinkList::remove(std::uint64_t id) noexcept {
  std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
}

ExpressionImpl::ExpressionImpl(Path path, const Bounds& bounds) : path_(path), bounds_(bounds) {}

// Sinks connected or disconnected while a report is delivered count from the next report: the
// list is walked as it stood, and a sink disconnected meanwhile is skipped.
void ExpressionImpl::report(std::string_view FonctionName, ErrorKind kind, std::string& strExpression) {
  // Charged without a check: the report is already under way, and the next stage to charge
  // its work is the one that stops.
  work_ += bounds_.reportCost;
  if (sinks->entries.empty()) return;
  ++callOuts_;
  const std::shared_ptr<SinkList> list = sinks;
  const std::vector<SinkList::Entry> snapshot = list->entries;
  for (const auto& entry : snapshot) {
    if (!list->contains(entry.id)) continue;
    std::string name(FonctionName);
    std::string desc(description(kind));
    try {
      (*entry.sink)(name, desc, strExpression);
    } catch (...) {
      throw SinkException{std::current_exception()};
    }
  }
}

double ExpressionImpl::Evaluer() {
  // A sink may evaluate from a thread of its own: each Evaluer checks against its own thread's
  // floor and gives its caller's back.
  struct FloorScope {
    explicit FloorScope(std::uintptr_t& floor) noexcept : floor_(floor), callers_(floor) { floor = threadStackFloor(); }
    ~FloorScope() { floor_ = callers_; }
    FloorScope(const FloorScope&) = delete;
    FloorScope& operator=(const FloorScope&) = delete;
    std::uintptr_t& floor_;
    const std::uintptr_t callers_;
  } floorScope(stackFloor_);
  const bool nested = depth_ > 0;
  if (nested) {
    if (depth_ >= bounds_.maxNesting || sinkEvaluations_ >= bounds_.maxSinkEvaluations || stackNearlyExhausted()) {
      throw Error(ErrorKind::OutOfMemory);
    }
    ++sinkEvaluations_;
  } else {
    sinkEvaluations_ = 0;
    evalCalls_ = 0;
    spent_ += work_;
    work_ = 0;
    onePassTook_ = false;
  }
  try {
    const Marks marks = marksOf(stored);
    if (EstAffectation(marks)) return Affecter(stored);
    if (EstDefinition(marks)) return DefinirFonction(stored);
    // The one place where the road is chosen. A nested Evaluer shares the bounds of the
    // evaluation under way, which only the stages count, so it takes them.
    if (!nested && path_ == Path::OnePass) {
      if (double value = 0; OnePass(memoires, fonctions, bounds_, stackFloor_).evaluate(stored, value)) {
        onePassTook_ = true;
        return value;
      }
    }
    return Eval(stored);
  } catch (const SinkException& thrown) {
    std::rethrow_exception(thrown.exception);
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

Expression::Expression(std::unique_ptr<detail::ExpressionImpl> impl) : impl_(std::move(impl)) {}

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
