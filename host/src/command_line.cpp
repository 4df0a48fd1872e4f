/*
 * Reads the arguments in one pass from left to right into a CommandLine, and throws at the first
 * one it refuses. An option's value is fetched by a helper that moves the loop's own index, so
 * that the value is not read again as an argument. Help and version only set flags: the pass goes
 * on, and a bad argument after them is still refused.
 */
#include "command_line.h"

namespace atelier {
namespace {

constexpr std::string_view kUsage =
    "Utilisation : atelier [--connect PROGID]... [--screenshot FICHIER] [FICHIER...]\n"
    "Modifie des modules Visual Basic (.bas .cls .frm .ctl .dsr .pag) et accueille des compléments.\n"
    "\n"
    "  --connect PROGID       connecte, une fois lancé, le complément enregistré sous PROGID\n"
    "                         (répétable)\n"
    "  --screenshot FICHIER   lance comme demandé, écrit une image PNG de la fenêtre principale\n"
    "                         dans FICHIER et quitte ; les messages vont sur la sortie d'erreur\n"
    "                         au lieu de boîtes de message\n"
    "  -h, --help             affiche cette aide et quitte\n"
    "  -v, --version          affiche la version et quitte\n"
    "  --                     chaque argument qui suit est un FICHIER\n"
    "\n"
    "Un FICHIER ou un complément qui ne peut pas être ouvert est signalé (sur la sortie d'erreur,\n"
    "et dans une boîte de message sans --screenshot) et laissé de côté ; les autres s'ouvrent.\n"
    "Code de sortie : 0 réussite, 1 un FICHIER, un complément ou l'image a échoué, 2 erreur\n"
    "d'utilisation.\n";

// The value of an option given as "--name VALUE" or "--name=VALUE"; advances `i` past it.
std::string optionValue(std::span<const std::string_view> args, std::size_t& i, std::string_view name) {
  const std::string_view arg = args[i];
  std::string_view value;
  // For "--connect=A.B" the name has 9 characters, so arg[9] is the equals sign and the value
  // starts at 10.
  if (arg.size() > name.size() && arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
  } else if (i + 1 < args.size()) {
    // The next argument is taken whatever it looks like, even with a leading dash.
    value = args[++i];
  } else {
    throw CommandLineError(std::string(name) + " attend une valeur");
  }
  if (value.empty()) throw CommandLineError(std::string(name) + " attend une valeur non vide");
  return std::string(value);
}

bool isOption(std::string_view arg, std::string_view name) {
  // Requiring the equals sign right after the name keeps "--connected" from passing as
  // "--connect".
  return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" counts as a file name, and so does "-x.bas" once "--" was seen. An empty argument
    // has no leading dash, so it lands here and is refused.
    if (onlyFiles || arg == "-" || !arg.starts_with('-')) {
      if (arg.empty()) throw CommandLineError("un nom de FICHIER ne peut pas être vide");
      line.files.emplace_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "-h" || arg == "--help") {
      line.help = true;
    } else if (arg == "-v" || arg == "--version") {
      line.version = true;
    } else if (isOption(arg, "--connect")) {
      line.connect.push_back(optionValue(args, i, "--connect"));
    } else if (isOption(arg, "--screenshot")) {
      if (line.screenshot) throw CommandLineError("--screenshot est donné deux fois");
      line.screenshot = optionValue(args, i, "--screenshot");
    } else {
      throw CommandLineError("option inconnue « " + std::string(arg) + " »");
    }
  }
  return line;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view usageText() { return kUsage; }

}  // namespace atelier
