// How Korvel's failures reach automation clients: each kind as the code and the description of
// its row in Korvel's table of kinds. A sink of EvalError that fails stops the evaluation the way a
// throwing sink of the C++ API does, carrying its own code and description out.
#pragma once

#include "automation/status.h"
#include "korvel/error.h"

namespace zentrix::server {

automation::Status statusOf(korvel::ErrorKind kind);

// Thrown from Korvel's event handler when an automation sink failed: the Status the sink returned,
// or the one the server gives a sink that broke the event's contract.
class SinkStatus {
public:
  explicit SinkStatus(automation::Status status) : status_(std::move(status)) {}
  const automation::Status& status() const noexcept { return status_; }

private:
  automation::Status status_;
};

// Inside a catch block: the Status of the exception in flight.
automation::Status currentFailure() noexcept;

}  // namespace zentrix::server
