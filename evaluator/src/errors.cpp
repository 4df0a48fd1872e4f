// The failure kinds' descriptions, read from the table of kinds.
#include "korvel/error.h"
#include "korvel/error_kinds.h"

namespace korvel {

std::string_view description(ErrorKind kind) noexcept { return rowOf(kind).description; }

std::optional<ErrorKind> kindFromDescription(std::string_view text) noexcept {
  for (const ErrorKindRow& row : kErrorKinds) {
    if (row.description == text) return row.kind;
  }
  return std::nullopt;
}

// Every description is a literal, so the view is null-terminated.
const char* Error::what() const noexcept { return korvel::description(kind_).data(); }

}  // namespace korvel
