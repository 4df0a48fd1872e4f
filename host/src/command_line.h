// atelier's command line: atelier [--connect PROGID]... [--screenshot FILE] [FILE...]. Read
// without Qt, before the application reaches a display, so that --help, --version and usage
// errors work anywhere; Qt's own options are not taken here (use QT_QPA_PLATFORM and the like).
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace atelier {

enum ExitStatus : int {
  ExitSuccess = 0,
  ExitFailed = 1,  // something the command line named (a file, an add-in, the screenshot) failed
  ExitUsage = 2,   // the command line was refused; nothing was started
};

struct CommandLine {
  std::vector<std::string> connect;  // programmatic identifiers, connected in this order
  std::optional<std::string> screenshot;
  std::vector<std::string> files;
  bool help = false;
  bool version = false;
};

class CommandLineError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// `args` without the program's name. Throws CommandLineError naming what it refused, in French.
CommandLine parseCommandLine(std::span<const std::string_view> args);

// The text that --help prints, in French.
std::string_view usageText();

}  // namespace atelier
