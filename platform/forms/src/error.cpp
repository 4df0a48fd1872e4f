// The run-time error kinds and their fixed descriptions, in the language of the environment.
#include "forms/error.h"

#include <array>
#include <string>
#include <utility>

namespace forms {

// description() answers an empty text for a kind that has no entry here. The texts are literals,
// so the views it returns stay valid for the whole run.
static constexpr std::array<std::pair<ErrorKind, std::string_view>, 6> s_descriptions{{
    {ErrorKind::InvalidArgument, "Argument ou appel de procédure incorrect"},
    {ErrorKind::Overflow, "Dépassement de capacité"},
    {ErrorKind::OutOfMemory, "Mémoire insuffisante"},
    {ErrorKind::ResourceNotFound, "Ressource introuvable"},
    {ErrorKind::InvalidPropertyValue, "Valeur de propriété incorrecte"},
    {ErrorKind::InvalidPropertyIndex, "Index de tableau de propriété incorrect"},
}};

std::string_view description(ErrorKind kind) noexcept {
  for (const auto& [k, text] : s_descriptions) {
    if (k == kind) return text;
  }
  return {};
}

namespace {
// InvalidArgument with the detail "image" gives "Argument ou appel de procédure incorrect :
// image"; without a detail the separator is left out too.
std::string describe(ErrorKind kind, std::string_view detail) {
  std::string text(description(kind));
  if (!detail.empty()) text.append(" : ").append(detail);
  return text;
}
}  // namespace

// The qualified forms::code is needed because the base class has a member code() that would hide
// the free function.
Error::Error(ErrorKind kind, std::string_view detail)
    : automation::Error(forms::code(kind), describe(kind, detail)), kind_(kind) {}

}  // namespace forms
