// The outcome of every automation entry point: a 32-bit code (0 on success) and, on failure, its
// kind, parameters and description. Entry points return a Status and never throw; the C++
// helpers on either side of them throw automation::Error, which carries the same.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "automation/export.h"
#include "automation/failure.h"

namespace automation {

using Code = std::int32_t;

namespace code {
inline constexpr Code ok = 0;
// Failures that the layer itself detects.
inline constexpr Code unknownName = static_cast<Code>(0x80010001);       // no member of that name
inline constexpr Code memberNotFound = static_cast<Code>(0x80010002);    // no member with that dispatch identifier
inline constexpr Code wrongInvokeKind = static_cast<Code>(0x80010003);   // the member exists, not as that kind
inline constexpr Code badArgumentCount = static_cast<Code>(0x80010004);  // too few or too many arguments
inline constexpr Code typeMismatch = static_cast<Code>(0x80010005);      // an argument of a type the member cannot take
inline constexpr Code noInterface = static_cast<Code>(0x80010006);       // the object does not implement the interface
inline constexpr Code wrongThread = static_cast<Code>(0x80010007);   // called from a thread other than the object's own
inline constexpr Code unknownClass = static_cast<Code>(0x80010008);  // no registration for that identifier
inline constexpr Code libraryNotLoaded =
    static_cast<Code>(0x80010009);                                 // the library file is missing or cannot be loaded
inline constexpr Code notAServer = static_cast<Code>(0x8001000A);  // the library lacks the server entry point
inline constexpr Code classNotProvided = static_cast<Code>(0x8001000B);  // the library does not provide that class
inline constexpr Code registryError =
    static_cast<Code>(0x8001000C);  // the registry file is unreadable, corrupt or unwritable
inline constexpr Code badRegistration = static_cast<Code>(0x8001000D);  // a registration record that cannot be used
inline constexpr Code noConnection = static_cast<Code>(0x8001000E);     // no such event interface or connection cookie
inline constexpr Code invalidOperation =
    static_cast<Code>(0x8001000F);                                  // a call that makes no sense in the object's state
inline constexpr Code unexpected = static_cast<Code>(0x80010010);   // an unexpected exception inside a call
inline constexpr Code outOfMemory = static_cast<Code>(0x80010011);  // memory ran out inside a call

// Codes that a server defines for its own failures: 0x80020000 plus a number of its choosing.
constexpr Code application(std::uint16_t n) noexcept { return static_cast<Code>(0x80020000u | n); }
}  // namespace code

// A success holds nothing but its code; a failure shares one block with its copies.
class AUTOMATION_API Status {
public:
  Status() = default;  // success
  // A failure in the words of whoever reports it (a server, an exception).
  Status(Code code, std::string description);
  // A failure of the automation layer, described by englishText.
  Status(Code code, Failure failure, FailureParameters parameters);

  bool ok() const noexcept { return code_ == code::ok; }
  explicit operator bool() const noexcept { return ok(); }
  Code code() const noexcept { return code_; }
  const std::string& description() const noexcept;
  Failure failure() const noexcept { return details_ ? details_->failure : Failure::none; }
  const FailureParameters& parameters() const noexcept;

private:
  struct Details {
    Failure failure;
    FailureParameters parameters;
    std::string description;
  };

  friend Status statusFromCurrentException() noexcept;
  // Made when the library loads: memory that has run out cannot make it.
  static const std::shared_ptr<const Details> outOfMemory_;

  Code code_ = code::ok;
  std::shared_ptr<const Details> details_;
};

class AUTOMATION_API Error : public std::runtime_error {
public:
  Error(Code code, std::string description) : Error(Status(code, std::move(description))) {}
  Error(Code code, Failure failure, FailureParameters parameters)
      : Error(Status(code, failure, std::move(parameters))) {}
  explicit Error(Status status) : std::runtime_error(status.description()), status_(std::move(status)) {}
  Code code() const noexcept { return status_.code(); }
  Failure failure() const noexcept { return status_.failure(); }
  const FailureParameters& parameters() const noexcept { return status_.parameters(); }
  const Status& status() const noexcept { return status_; }

private:
  Status status_;
};

// Throws when `status` is a failure: the bridge from entry points back to C++ helpers.
inline void check(const Status& status) {
  if (!status.ok()) throw Error(status);
}

// Inside a catch block: the Status for the exception in flight (automation::Error keeps its
// code; memory exhaustion and anything else get codes of their own).
AUTOMATION_API Status statusFromCurrentException() noexcept;

// Runs `body` and turns whatever it throws into a Status: how entry points keep exceptions in.

template <class Body>
Status guarded(Body&& body) noexcept {
  try {
    body();
    return {};
  } catch (...) {
    return statusFromCurrentException();
  }
}

}  // namespace automation
