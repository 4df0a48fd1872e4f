/*
 * Carries events from a source to its sinks. A source's advise stores a sink and hands out a
 * cookie, fire calls the stored sinks, and unadvise takes the cookie back. connectEvents does the
 * client's side: it finds the connection point, advises the sink and keeps point and cookie in an
 * EventConnection, whose disconnect ends the connection. makeEventSink wraps a plain handler as a
 * sink.
 */
#include "automation/events.h"

#include <algorithm>

#include "automation/dispatch_object.h"

namespace automation {

Status EventSource::advise(const Ref<Dispatch>& sink, std::uint32_t& cookie) noexcept {
  return guarded([&] {
    if (!onOwnerThread()) check(wrongThreadStatus("connection point"));
    if (!sink) throw Error(code::invalidOperation, Failure::nullSink, {});
    // The cookie advances only after the sink is stored, so a failed insertion uses none up. A
    // sink advised twice gets two cookies and is called twice per event.
    sinks_.emplace_back(nextCookie_, sink);
    cookie = nextCookie_++;
  });
}

Status EventSource::unadvise(std::uint32_t cookie) noexcept {
  return guarded([&] {
    if (!onOwnerThread()) check(wrongThreadStatus("connection point"));
    const auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
    if (it == sinks_.end())
      throw Error(code::noConnection, Failure::noSinkWithCookie, {.number = static_cast<std::int64_t>(cookie)});
    sinks_.erase(it);
  });
}

Status EventSource::fire(DispId id, std::span<Variant> args) noexcept {
  return guarded([&] {
    // A sink may advise or unadvise while it handles the event: deliver to those advised at
    // the start that are still advised when their turn comes.
    const auto snapshot = sinks_;
    for (const auto& entry : snapshot) {
      const bool stillAdvised =
          std::any_of(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == entry.first; });
      if (!stillAdvised) continue;
      Variant ignored;
      // The first sink that fails ends the delivery, and its failure becomes the result of fire;
      // later sinks are not called.
      check(entry.second->invoke(id, InvokeKind::Method, args, ignored));
    }
  });
}

namespace {
// `events` is a borrowed pointer and must outlive the sink. It may be null: names then cannot be
// looked up, but calls by identifier still reach the handler.
class HandlerSink final : public Object<Dispatch> {
public:
  HandlerSink(const InterfaceInfo* events, EventHandler handler) : events_(events), handler_(std::move(handler)) {}

  Status idOfName(std::string_view name, DispId& id) noexcept override {
    if (!events_) return Status(code::unknownName, Failure::sinkUndescribed, {});
    return lookUpName(*events_, name, id);
  }
  Status invoke(DispId id, InvokeKind, std::span<Variant> args, Variant&) noexcept override {
    // The handler may throw, and an exception leaving this noexcept method would end the program.
    try {
      if (!onOwnerThread()) return wrongThreadStatus("event sink");
      return handler_(id, args);
    } catch (...) {
      return statusFromCurrentException();
    }
  }
  const InterfaceInfo* interfaceInfo() noexcept override { return events_; }

private:
  const InterfaceInfo* events_;
  EventHandler handler_;
};
}  // namespace

Ref<Dispatch> makeEventSink(const InterfaceInfo* events, EventHandler handler) {
  return make<Dispatch, HandlerSink>(events, std::move(handler));
}

EventConnection& EventConnection::operator=(EventConnection&& other) noexcept {
  if (this != &other) {
    // Ends the connection held so far before its cookie is overwritten, as unadvise needs that
    // cookie. The self-assignment test keeps this from dropping the connection being assigned.
    disconnect();
    point_ = std::move(other.point_);
    cookie_ = std::exchange(other.cookie_, 0);
  }
  return *this;
}

void EventConnection::disconnect() noexcept {
  if (!point_) return;
  // Ending a connection that the source has already dropped is not a failure worth raising.
  (void)point_->unadvise(cookie_);
  point_ = nullptr;
  cookie_ = 0;
}

Status connectEvents(const Ref<Unknown>& source, const Guid& events, const Ref<Dispatch>& sink,
                     EventConnection& connection) noexcept {
  return guarded([&] {
    const auto container = source.query<ConnectionPointContainer>();
    if (!container) throw Error(code::noInterface, Failure::raisesNoEvents, {});
    Ref<ConnectionPoint> point;
    check(container->findConnectionPoint(events, point));
    std::uint32_t cookie = 0;
    check(point->advise(sink, cookie));
    // Reached only once advise has succeeded, so a failure leaves the caller's earlier connection
    // in place.
    connection = EventConnection(std::move(point), cookie);
  });
}

const InterfaceInfo* defaultEventInterface(const Ref<Unknown>& object) noexcept {
  const auto described = object.query<ClassDescription>();
  if (!described) return nullptr;
  const auto& events = described->classInfo().defaultEvents;
  return events ? described->typeLibrary().findInterface(*events) : nullptr;
}

}  // namespace automation
