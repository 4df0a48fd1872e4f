// Standard descriptors that were closed when the command started. Each is filled with /dev/null
// at once, so that no file the command opens later (a registry, a library) takes its number and
// is read or written as if it were that stream; the streams still fail as closed ones would.
#pragma once

namespace korvel::cli {

struct ClosedDescriptors {
  bool input = false;
  bool output = false;
  bool error = false;
};

ClosedDescriptors holdClosedStandardDescriptors() noexcept;

}  // namespace korvel::cli
