// The two ways a table of cases runs the command: linking Korvel, or driving it by dispatch
// through a registry of the test program's own; and the test names that say which.
#pragma once

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "temporary_registries.h"

namespace korvel::cli::testing {

enum class Mode { Direct, Automation };

// `args` as the command takes them in `mode`.
inline std::vector<std::string> argumentsIn(Mode mode, std::vector<std::string> args) {
  if (mode == Mode::Automation) {
    automation::testing::useTemporaryRegistries();
    args.insert(args.begin(), {"--automation", "--register"});
  }
  return args;
}

// A parameter name for a (case, mode) pair: the mode, then the case's rule in identifier letters.
template <class Info>
std::string caseAndModeName(const Info& info) {
  std::string name = std::get<1>(info.param) == Mode::Direct ? "direct_" : "automation_";
  for (const char c : std::string(std::get<0>(info.param).rule))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace korvel::cli::testing
