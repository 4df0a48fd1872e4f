/*
 * Holds one pointer to the current services without owning it; installServices() hands back the
 * previous one so that the caller can restore it.
 */
#include "forms/services.h"

#include <stdexcept>

namespace forms {
namespace {
Services* s_services = nullptr;
}

Services& services() {
  if (s_services == nullptr) throw std::logic_error("no forms services are installed");
  return *s_services;
}

Services* installServices(Services* s) noexcept {
  Services* previous = s_services;
  s_services = s;
  return previous;
}

}  // namespace forms
