// Korvel's failure kinds, one row each: the kind, the number of the application code that an
// automation client receives, the name in the korvel command's JSON output, and the fixed
// description. The errors, the automation server and the command all read them here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "korvel/error.h"

namespace korvel {

struct ErrorKindRow {
  ErrorKind kind;
  std::uint16_t applicationCode;
  std::string_view jsonName;
  std::string_view description;
};

// In the order of ErrorKind, so that a kind is its own index.
inline constexpr std::array<ErrorKindRow, 5> kErrorKinds{{
    {ErrorKind::InvalidArgument, 1, "invalid_argument", "Argument ou appel de procédure incorrect"},
    {ErrorKind::Overflow, 2, "overflow", "Dépassement de capacité"},
    {ErrorKind::DivisionByZero, 3, "division_by_zero", "Division par zéro"},
    {ErrorKind::DuplicateKey, 4, "duplicate_key", "Cette clé est déjà associée à un élément de cette collection"},
    {ErrorKind::OutOfMemory, 5, "out_of_memory", "Mémoire insuffisante"},
}};

constexpr const ErrorKindRow& rowOf(ErrorKind kind) noexcept { return kErrorKinds[static_cast<std::size_t>(kind)]; }

static_assert([] {
  for (std::size_t i = 0; i < kErrorKinds.size(); ++i) {
    if (static_cast<std::size_t>(kErrorKinds[i].kind) != i) return false;
  }
  return true;
}());

}  // namespace korvel
