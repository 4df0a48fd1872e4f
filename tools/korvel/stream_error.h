// A standard stream of the korvel command failed: what was being done and the system's reason.
// The command stops at the first such failure and exits with status 4.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace korvel::cli {

class StreamError : public std::runtime_error {
public:
  // `doing` completes "cannot …": "write to standard output", "read standard input".
  StreamError(const std::string& doing, int errorNumber)
      : std::runtime_error("korvel: cannot " + doing + ": " + std::generic_category().message(errorNumber)),
        errorNumber_(errorNumber) {}

  int errorNumber() const noexcept { return errorNumber_; }
  // The reader went away (`korvel … | head -1`): nothing to tell anyone.
  bool closedPipe() const noexcept { return errorNumber_ == EPIPE; }

private:
  int errorNumber_;
};

}  // namespace korvel::cli
