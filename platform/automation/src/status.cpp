/*
 * Builds a failure's Status with its English text worked out once, at construction, and turns the
 * exception being handled into a Status. The details are immutable behind a shared pointer; where
 * there are none, the accessors return static empty values.
 */
#include "automation/status.h"

#include <new>

namespace automation {

Status::Status(Code code, std::string description)
    : Status(code, Failure::described, {.detail = std::move(description)}) {}

Status::Status(Code code, Failure failure, FailureParameters parameters) : code_(code) {
  // Worded first, because the next line moves the parameters away.
  std::string description = englishText(failure, parameters);
  details_ = std::make_shared<const Details>(Details{failure, std::move(parameters), std::move(description)});
}

const std::shared_ptr<const Status::Details> Status::outOfMemory_ =
    std::make_shared<const Details>(Details{Failure::outOfMemory, {}, englishText(Failure::outOfMemory, {})});

const std::string& Status::description() const noexcept {
  static const std::string none;
  return details_ ? details_->description : none;
}

const FailureParameters& Status::parameters() const noexcept {
  static const FailureParameters none;
  return details_ ? details_->parameters : none;
}

Status statusFromCurrentException() noexcept {
  try {
    throw;
  } catch (const Error& e) {
    return e.status();
  } catch (const std::bad_alloc&) {
    // Filled by hand from details made at start-up: wording a new failure here would allocate just
    // when memory has run out.
    Status status;
    status.code_ = code::outOfMemory;
    status.details_ = Status::outOfMemory_;
    return status;
  } catch (const std::exception& e) {
    return Status(code::unexpected, e.what());
  } catch (...) {
    return Status(code::unexpected, Failure::unexpectedException, {});
  }
}

}  // namespace automation
