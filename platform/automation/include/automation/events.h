// Events through connection points. A source object offers one connection point per event
// interface; a client advises a sink (a dispatch object) there and receives a cookie, and
// unadvises with it. An event is delivered synchronously to every sink in advise order.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "automation/dispatch.h"
#include "automation/object.h"

namespace automation {

class ConnectionPoint : public Unknown {
public:
  static constexpr Guid iid = guid("{6A1C0E10-4F2B-4C1D-9A3E-0B7F2D5C8E05}");
  using Base = Unknown;

  virtual Guid eventInterface() noexcept = 0;
  virtual Status advise(const Ref<Dispatch>& sink, std::uint32_t& cookie) noexcept = 0;
  virtual Status unadvise(std::uint32_t cookie) noexcept = 0;

protected:
  ~ConnectionPoint() = default;
};

class ConnectionPointContainer : public Unknown {
public:
  static constexpr Guid iid = guid("{6A1C0E10-4F2B-4C1D-9A3E-0B7F2D5C8E06}");
  using Base = Unknown;

  virtual Status findConnectionPoint(const Guid& events, Ref<ConnectionPoint>& point) noexcept = 0;

protected:
  ~ConnectionPointContainer() = default;
};

// The connection point a source keeps for one event interface.
class AUTOMATION_API EventSource final : public Object<ConnectionPoint> {
public:
  explicit EventSource(const Guid& events) : events_(events) {}

  Guid eventInterface() noexcept override { return events_; }
  Status advise(const Ref<Dispatch>& sink, std::uint32_t& cookie) noexcept override;
  Status unadvise(std::uint32_t cookie) noexcept override;

  // Calls member `id` of every sink advised when the event starts, in advise order, skipping
  // one unadvised meanwhile. The first sink that fails ends the delivery: its Status is the
  // result. By-reference arguments changed by a sink are seen by the later sinks and the source.
  Status fire(DispId id, std::span<Variant> args) noexcept;

private:
  Guid events_;
  std::uint32_t nextCookie_ = 1;
  std::vector<std::pair<std::uint32_t, Ref<Dispatch>>> sinks_;
};

// A sink whose calls all go to one handler, given the event's dispatch identifier and its
// arguments. `events` (optional) lets the sink answer name lookups.
using EventHandler = std::function<Status(DispId id, std::span<Variant> args)>;
AUTOMATION_API Ref<Dispatch> makeEventSink(const InterfaceInfo* events, EventHandler handler);

// An advised sink, unadvised when the connection ends or is disconnected.
class AUTOMATION_API EventConnection {
public:
  EventConnection() = default;
  EventConnection(Ref<ConnectionPoint> point, std::uint32_t cookie) : point_(std::move(point)), cookie_(cookie) {}
  EventConnection(EventConnection&& other) noexcept
      : point_(std::move(other.point_)), cookie_(std::exchange(other.cookie_, 0)) {}
  EventConnection& operator=(EventConnection&& other) noexcept;
  ~EventConnection() { disconnect(); }

  bool connected() const noexcept { return static_cast<bool>(point_); }
  std::uint32_t cookie() const noexcept { return cookie_; }
  void disconnect() noexcept;

private:
  Ref<ConnectionPoint> point_;
  std::uint32_t cookie_ = 0;
};

// Advises `sink` on `source`'s connection point for `events`.
AUTOMATION_API Status connectEvents(const Ref<Unknown>& source, const Guid& events, const Ref<Dispatch>& sink,
                                    EventConnection& connection) noexcept;

// The description of the default event interface of `object`'s class, found through its
// ClassDescription; null when it has none.
AUTOMATION_API const InterfaceInfo* defaultEventInterface(const Ref<Unknown>& object) noexcept;

}  // namespace automation
