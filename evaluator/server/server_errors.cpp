#include "server_errors.h"

#include <new>
#include <string>

#include "zentrix/zentrix.h"

namespace zentrix::server {

automation::Code codeOf(korvel::ErrorKind kind) noexcept {
  switch (kind) {
    case korvel::ErrorKind::InvalidArgument: return code::invalidArgument;
    case korvel::ErrorKind::Overflow: return code::overflow;
    case korvel::ErrorKind::DivisionByZero: return code::divisionByZero;
    case korvel::ErrorKind::DuplicateKey: return code::duplicateKey;
    case korvel::ErrorKind::OutOfMemory: return code::outOfMemory;
  }
  return automation::code::unexpected;
}

automation::Status statusOf(korvel::ErrorKind kind) {
  return automation::Status(codeOf(kind), std::string(korvel::description(kind)));
}

automation::Status currentFailure() noexcept {
  try {
    throw;
  } catch (const korvel::Error& e) {
    return statusOf(e.kind());
  } catch (const SinkFailure& e) {
    return e.status();
  } catch (const std::bad_alloc&) {
    return statusOf(korvel::ErrorKind::OutOfMemory);
  } catch (...) {
    return automation::statusFromCurrentException();
  }
}

}  // namespace zentrix::server
