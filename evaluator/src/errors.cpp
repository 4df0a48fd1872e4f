// The failure kinds and their fixed descriptions, in the language of the regional setting.
#include <array>
#include <utility>

#include "korvel/error.h"

namespace korvel {

static constexpr std::array<std::pair<ErrorKind, std::string_view>, 5> s_descriptions{{
    {ErrorKind::InvalidArgument, "Argument ou appel de procédure incorrect"},
    {ErrorKind::Overflow, "Dépassement de capacité"},
    {ErrorKind::DivisionByZero, "Division par zéro"},
    {ErrorKind::DuplicateKey, "Cette clé est déjà associée à un élément de cette collection"},
    {ErrorKind::OutOfMemory, "Mémoire insuffisante"},
}};

std::string_view description(ErrorKind kind) noexcept {
  for (const auto& [k, text] : s_descriptions) {
    if (k == kind) return text;
  }
  return {};
}

std::optional<ErrorKind> kindFromDescription(std::string_view text) noexcept {
  for (const auto& [k, known] : s_descriptions) {
    if (known == text) return k;
  }
  return std::nullopt;
}

// Every description is a literal, so the view is null-terminated.
const char* Error::what() const noexcept { return korvel::description(kind_).data(); }

}  // namespace korvel
