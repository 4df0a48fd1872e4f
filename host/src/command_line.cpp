/*
 * Sorts the program's arguments into a CommandLine in one pass from left to right and stops with a
 * UsageError at the first one it refuses. The loop separates file names from options; an option
 * that carries a value goes to optionValue, which moves the loop's index on when the value is the
 * next argument. Only the spelling is judged: files and add-ins are recorded, not looked up.
 */
#include "command_line.h"

namespace atelier {
namespace {

constexpr std::string_view kUsage =
    "Usage: atelier [--connect PROGID]... [--screenshot FILE] [FILE...]\n"
    "Edits Visual Basic module files (.bas .cls .frm .ctl .dsr .pag) and hosts add-ins.\n"
    "\n"
    "  --connect PROGID   connect the add-in registered as PROGID once started (repeatable)\n"
    "  --screenshot FILE  start as asked, write a PNG of the main window to FILE and quit;\n"
    "                     messages go to standard error instead of message boxes\n"
    "  -h, --help         show this help and quit\n"
    "  -v, --version      show the version and quit\n"
    "  --                 every argument after it is a FILE\n"
    "\n"
    "A FILE or an add-in that cannot be opened is reported (on standard error, and in a message\n"
    "box unless --screenshot is given) and left out; the others open.\n"
    "Exit status: 0 done, 1 a FILE, an add-in or the screenshot failed, 2 usage error.\n";

// The value of an option given as "--name VALUE" or "--name=VALUE"; advances `i` past it.
std::string optionValue(std::span<const std::string_view> args, std::size_t& i, std::string_view name) {
  const std::string_view arg = args[i];
  std::string_view value;
  if (arg.size() > name.size() && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
  } else if (i + 1 < args.size()) {
    // The next argument is taken as it stands, even with a leading dash: "--connect --help" asks
    // for an add-in named "--help" and shows no help.
    value = args[++i];
  } else {
    throw UsageError(std::string(name) + " needs a value");
  }
  if (value.empty()) throw UsageError(std::string(name) + " needs a value that is not empty");
  return std::string(value);
}

bool isOption(std::string_view arg, std::string_view name) {
  // The '=' right after the name is what keeps "--connected" from passing for --connect; it ends
  // as an unknown option.
  return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" counts as a file name. An empty argument lands here too and is refused.
    if (onlyFiles || arg == "-" || !arg.starts_with('-')) {
      if (arg.empty()) throw UsageError("a FILE name cannot be empty");
      line.files.emplace_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "-h" || arg == "--help") {
      // Parsing goes on, so a bad argument after --help is still a usage error.
      line.help = true;
    } else if (arg == "-v" || arg == "--version") {
      line.version = true;
    } else if (isOption(arg, "--connect")) {
      line.connect.push_back(optionValue(args, i, "--connect"));
    } else if (isOption(arg, "--screenshot")) {
      if (line.screenshot) throw UsageError("--screenshot is given twice");
      line.screenshot = optionValue(args, i, "--screenshot");
    } else {
      throw UsageError("unknown option '" + std::string(arg) + "'");
    }
  }
  return line;
}

std::string_view usageText() { return kUsage; }

}  // namespace atelier
