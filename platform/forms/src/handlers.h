// How the runtime calls the handlers of documents and controls.
#pragma once

#include <functional>
#include <utility>

#include "forms/event_guard.h"

namespace forms::detail {

// How many handlers are running now, nested in one another; a document let go meanwhile
// leaves the deletion of its widgets to the event loop.
int runningHandlers() noexcept;

class RunningHandler {
public:
  RunningHandler() noexcept;
  ~RunningHandler();
  RunningHandler(const RunningHandler&) = delete;
  RunningHandler& operator=(const RunningHandler&) = delete;
};

// Runs `handler` (when there is one) through the guard. The call goes through a copy: the
// handler may let its document go, and the control that held it with it.
template <class... Args>
void runHandler(const std::function<void(Args...)>& handler, Args... args) {
  if (!handler) return;
  const std::function<void(Args...)> copy = handler;
  const RunningHandler running;
  guardEvent([&] { copy(args...); });
}

}  // namespace forms::detail
