/*
 * Names error kinds for JSON; a description is first matched to its kind, then named the same way.
 * A kind outside the listed cases gives an empty view, an unmatched description gives nullopt.
 */
#include "error_kinds.h"

namespace korvel::cli {

std::string_view kindName(korvel::ErrorKind kind) noexcept {
  switch (kind) {
    case korvel::ErrorKind::InvalidArgument: return "invalid_argument";
    case korvel::ErrorKind::Overflow: return "overflow";
    case korvel::ErrorKind::DivisionByZero: return "division_by_zero";
    case korvel::ErrorKind::DuplicateKey: return "duplicate_key";
    case korvel::ErrorKind::OutOfMemory: return "out_of_memory";
  }
  return {};
}

std::optional<std::string_view> kindNameOfDescription(std::string_view description) noexcept {
  const auto kind = korvel::kindFromDescription(description);
  if (!kind) return std::nullopt;
  return kindName(*kind);
}

}  // namespace korvel::cli
