// The korvel command's automation mode: the Expression is created by programmatic identifier
// through the registry and driven by dispatch only, never through Korvel's C++ API.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "backend.h"

namespace korvel::cli {

// Setting up the automation mode failed (no registration, a failed --register, a library that
// cannot be loaded). The command prints what() and exits with status 3.
class AutomationSetupError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// `registerFirst`: register the Korvel library that belongs to this command first, found from
// `selfPath` (the command's own executable), as regserver would. Throws AutomationSetupError.
std::unique_ptr<Backend> makeAutomationBackend(const std::string& selfPath, bool registerFirst);

}  // namespace korvel::cli
