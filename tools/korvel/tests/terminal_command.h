// Runs the built korvel command on a pseudo-terminal of its own, as at a user's terminal: what
// the test sends arrives as typed keys (Ctrl-C becomes SIGINT, as the terminal makes it).
#pragma once

#include <string>
#include <vector>

#include "process_runner.h"

namespace korvel::cli::testing {

class TerminalCommand {
public:
  explicit TerminalCommand(const std::vector<std::string>& args);
  TerminalCommand(const TerminalCommand&) = delete;
  TerminalCommand& operator=(const TerminalCommand&) = delete;

  // Types `keys` once the line editor has the terminal (no canonical line discipline), as a user
  // types at a prompt that is ready; otherwise the terminal itself would echo and edit them.
  void typeAtPrompt(const std::string& keys);
  // Types `keys` whatever the terminal's mode, as while an evaluation runs.
  void type(const std::string& keys);
  // Reads what the terminal shows until `expected` has appeared, and returns what came up to
  // the end of it; whatever it saw when `timeoutMs` ran out otherwise.
  std::string waitFor(const std::string& expected, int timeoutMs);
  // The raw wait status once the command has ended, or -1 after `timeoutMs` (then it is killed).
  int wait(int timeoutMs);

private:
  // Adds what the terminal shows within `timeoutMs` to seen_; false when nothing came.
  bool readSome(int timeoutMs);

  kt::testing::TerminalProcess process_;
  std::string seen_;  // shown but not yet returned by waitFor
};

}  // namespace korvel::cli::testing
