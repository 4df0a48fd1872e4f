// The one error type of the forms runtime: a kind, numbered as the platform numbers its
// run-time errors, with a fixed French description. It is an automation::Error, so a document's
// dispatch interface hands it to late-bound clients with its code and text unchanged.
#pragma once

#include <cstdint>
#include <string_view>

#include "automation/status.h"
#include "forms/export.h"

namespace forms {

enum class ErrorKind : std::int32_t {
  InvalidArgument = 5,  // a Move to a negative size, a focus asked for a hidden control, a bad style
  Overflow = 6,         // a position or size beyond what a window can take
  OutOfMemory = 7,
  ResourceNotFound = 326,      // no bitmap of that number in the library
  InvalidPropertyValue = 380,  // a negative size, selection or tab index set as a property
  InvalidPropertyIndex = 381,  // a list row out of range
};

// The platform's number of a kind (5, 381, ...).
constexpr std::int32_t number(ErrorKind kind) noexcept { return static_cast<std::int32_t>(kind); }
// The automation code that carries a kind: the runtime's own range, 0x80030000 plus its number.
constexpr automation::Code code(ErrorKind kind) noexcept {
  return static_cast<automation::Code>(0x80030000u | static_cast<std::uint32_t>(number(kind)));
}

FORMS_API std::string_view description(ErrorKind kind) noexcept;

class FORMS_API Error : public automation::Error {
public:
  // The description is the kind's fixed text, followed by " : " and `detail` when one is given.
  explicit Error(ErrorKind kind, std::string_view detail = {});
  ErrorKind kind() const noexcept { return kind_; }
  std::int32_t number() const noexcept { return forms::number(kind_); }

private:
  ErrorKind kind_;
};

}  // namespace forms
