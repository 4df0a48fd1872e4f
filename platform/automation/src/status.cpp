/*
 * Sorts the exception being handled by rethrowing it, so it may be called only while one is being
 * handled: otherwise the bare throw terminates the program.
 */
#include "automation/status.h"

#include <new>

namespace automation {

Status statusFromCurrentException() noexcept {
  try {
    throw;
  } catch (const Error& e) {
    return e.status();
  } catch (const std::bad_alloc&) {
    return Status(code::outOfMemory, "out of memory");
  } catch (const std::exception& e) {
    return Status(code::unexpected, e.what());
  } catch (...) {
    return Status(code::unexpected, "unexpected exception");
  }
}

}  // namespace automation
