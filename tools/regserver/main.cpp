// regserver: registers a server library in the user's or the machine-wide registry by calling
// its own registration entry point, removes a library's records (by its path when the library
// is gone), and lists the records of both registries.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <kt/version.h>
#include <CLI/CLI.hpp>

#include "automation/client.h"
#include "automation/registry.h"
#include "exit_status.h"
#include "registry_listing.h"

namespace {

using automation::RegistryScope;
using namespace regserver;

constexpr const char* usage =
    "usage: regserver [--system] LIBRARY\n"
    "       regserver [--system] --unregister [--by-path] LIBRARY\n"
    "       regserver [--system] --list [--json]\n"
    "       regserver --help | --version\n"
    "Registers the automation server LIBRARY (its classes, programmatic identifiers and type\n"
    "library) in your registry, $AUTOMATION_REGISTRY, else $XDG_CONFIG_HOME/automation/registry;\n"
    "with --system, as root, in the machine-wide registry that every user reads.\n"
    "  -u, --unregister  remove the records that name LIBRARY, which need not exist any more;\n"
    "                    a library that loads also removes the keys it wrote\n"
    "      --by-path     remove them without loading LIBRARY\n"
    "  -l, --list        show the records of your registry and of the machine-wide one (with\n"
    "                    --system, of the machine-wide one only)\n"
    "      --json        the list as JSON\n"
    "Exit status: 0 done (also when nothing was registered), 1 failure, 2 usage error.\n";

// The defaults describe a plain registration in the user's registry. An empty library means that
// none was given, which parse refuses unless --list is set.
struct Options {
  RegistryScope scope = RegistryScope::user;
  bool unregister = false, byPath = false, list = false, json = false;
  std::string library;
};

// The registry's path, or why there is none.
std::string pathText(RegistryScope scope) {
  // This text goes into messages about work already done, so the reason for having no path takes
  // the path's place instead of ending the command.
  try {
    return automation::registryPath(scope);
  } catch (const automation::Error& e) {
    return e.what();
  }
}

// Gives "the registry PATH" or "the machine-wide registry PATH", to stand in the middle of a
// sentence.
std::string whereText(RegistryScope scope) {
  return (scope == RegistryScope::system ? "the machine-wide registry " : "the registry ") + pathText(scope);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "regserver: %s\n", message.c_str());
  return ExitFailure;
}

int list(const Options& o) {
  std::vector<regserver::ListedRegistry> registries;
  try {
    for (RegistryScope scope : {RegistryScope::user, RegistryScope::system}) {
      if (o.scope == RegistryScope::system && scope == RegistryScope::user) continue;
      registries.push_back({scope, automation::registryPath(scope), automation::readRegistryFile(scope)});
    }
  } catch (const automation::Error& e) {
    return fail(e.what());
  }
  std::fputs((o.json ? regserver::listJson(registries) : regserver::listText(registries)).c_str(), stdout);
  return ExitSuccess;
}

int unregister(const Options& o) {
  automation::Unregistration outcome;
  if (const automation::Status s = automation::unregisterLibrary(o.library, o.scope, !o.byPath, outcome); !s)
    return fail(s.description());
  const std::string where = whereText(o.scope);
  const std::string& library = outcome.library;
  if (!outcome.wasRegistered) {
    std::printf("regserver: nothing was registered under %s in %s\n", library.c_str(), where.c_str());
    return ExitSuccess;
  }
  if (outcome.libraryRan) {
    std::printf("regserver: unregistered %s in %s\n", o.library.c_str(), where.c_str());
    return ExitSuccess;
  }
  const std::string why = o.byPath ? "not loaded, as asked" : "it could not be loaded: " + outcome.whyNotRun;
  std::printf("regserver: removed the records of %s from %s by its path (%s)\n", library.c_str(), where.c_str(),
              why.c_str());
  for (const std::string& key : outcome.keysLeft)
    std::printf("regserver: left the key '%s', which only the library itself removes\n", key.c_str());
  return ExitSuccess;
}

int registerLibrary(const Options& o) {
  if (const automation::Status s = automation::registerLibrary(o.library, o.scope); !s) return fail(s.description());
  std::printf("regserver: registered %s in %s\n", o.library.c_str(), pathText(o.scope).c_str());
  return ExitSuccess;
}

// The help is the usage text above, written as it stands.
class UsageFormatter final : public CLI::Formatter {
public:
  std::string make_help(const CLI::App* /*app*/, std::string /*name*/, CLI::AppFormatMode /*mode*/) const override {
    return usage;
  }
};

int misuse(const std::string& message) {
  std::fprintf(stderr, "regserver: %s\n%s", message.c_str(), usage);
  return ExitUsage;
}

// Parses the arguments into `o`: nothing to go on, or the status to exit with at once.
std::optional<int> parse(int argc, char** argv, Options& o) {
  CLI::App app{"", "regserver"};
  app.formatter(std::make_shared<UsageFormatter>());
  // Unknown options and a second LIBRARY are told in this command's own words, below.
  app.allow_extras();
  // "--list=0" and the like are refused, not read as a flag turned off.
  app.option_defaults()->disable_flag_override();
  std::vector<std::string> libraries;
  app.add_option("LIBRARY", libraries);
  bool system = false;
  app.add_flag("--system", system);
  app.add_flag("-u,--unregister", o.unregister);
  app.add_flag("--by-path", o.byPath);
  app.add_flag("-l,--list", o.list);
  app.add_flag("--json", o.json);
  app.set_version_flag("--version", std::string("regserver ") + kt::version);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    std::ostringstream out;
    std::ostringstream err;
    if (app.exit(error, out, err) != 0) return misuse(error.what());
    std::fputs(out.str().c_str(), stdout);
    return ExitSuccess;
  }
  if (const std::vector<std::string> extras = app.remaining(); !extras.empty())
    return misuse("unknown option '" + extras.front() + "'");
  if (libraries.size() > 1) return misuse("one LIBRARY only");
  if (system) o.scope = RegistryScope::system;
  if (!libraries.empty()) o.library = libraries.front();

  if (o.list && (o.unregister || !o.library.empty())) return misuse("--list takes no LIBRARY and no --unregister");
  if (o.json && !o.list) return misuse("--json goes with --list");
  if (o.byPath && !o.unregister) return misuse("--by-path goes with --unregister");
  if (!o.list && o.library.empty()) return misuse("no LIBRARY given");
  return std::nullopt;
}

int regserverCommand(int argc, char** argv) {
  Options o;
  const std::optional<int> parsed = parse(argc, argv, o);
  const int status = parsed ? *parsed : o.list ? list(o) : o.unregister ? unregister(o) : registerLibrary(o);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("regserver: cannot write to standard output\n", stderr);
    return ExitFailure;
  }
  return status;
}

}  // namespace

// What the command lets through (memory running out, say) still ends it with a message and a
// failure status, not with std::terminate's abort.
int main(int argc, char** argv) {
  try {
    return regserverCommand(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "regserver: %s\n", error.what());
  } catch (...) {
    std::fputs("regserver: unexpected failure\n", stderr);
  }
  return ExitFailure;
}
