/*
 * Turns Korvel's error kinds and exceptions in flight into automation statuses, so that a failure
 * leaves as a code with a description.
 */
#include "server_errors.h"

#include <new>
#include <string>

#include "korvel/error_kinds.h"
#include "zentrix/zentrix.h"

namespace zentrix::server {

automation::Status statusOf(korvel::ErrorKind kind) {
  return automation::Status(code::of(kind), std::string(korvel::rowOf(kind).description));
}

automation::Status currentFailure() noexcept {
  try {
    // Rethrows the exception being handled; with none in flight, this ends in std::terminate.
    throw;
  } catch (const korvel::Error& e) {
    return statusOf(e.kind());
  } catch (const SinkStatus& e) {
    return e.status();
  } catch (const std::bad_alloc&) {
    return statusOf(korvel::ErrorKind::OutOfMemory);
  } catch (...) {
    return automation::statusFromCurrentException();
  }
}

}  // namespace zentrix::server
