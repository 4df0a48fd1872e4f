// regserver: registers a server library in the user's or the machine-wide registry by calling
// its own registration entry point, removes a library's records (by its path when the library
// is gone), and lists the records of both registries.
#include <kt/version.h>
#include <cstdio>
#include <string>
#include <string_view>

#include "automation/client.h"
#include "automation/registry.h"
#include "registry_listing.h"

namespace {

using automation::RegistryScope;

// The last line of the usage text promises these numbers to scripts, so the two change together.
enum ExitStatus : int { Success = 0, Failure = 1, Usage = 2 };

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

// Returns the status so that a caller can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "regserver: %s\n", message.c_str());
  return Failure;
}

// Both registries are read before anything is printed, so an error in the second leaves standard
// output empty rather than half a list.
int list(const Options& o) {
  std::vector<regserver::ListedRegistry> registries;
  try {
    for (RegistryScope scope : {RegistryScope::user, RegistryScope::system}) {
      // Skipped before its path is even asked for, so with --system an unusable user registry
      // cannot stop the listing.
      if (o.scope == RegistryScope::system && scope == RegistryScope::user) continue;
      registries.push_back({scope, automation::registryPath(scope), automation::readRegistryFile(scope)});
    }
  } catch (const automation::Error& e) {
    return fail(e.what());
  }
  std::fputs((o.json ? regserver::listJson(registries) : regserver::listText(registries)).c_str(), stdout);
  return Success;
}

int unregister(const Options& o) {
  automation::Unregistration outcome;
  // The third argument says whether the library may be loaded, hence the negation of --by-path.
  if (const automation::Status s = automation::unregisterLibrary(o.library, o.scope, !o.byPath, outcome); !s)
    return fail(s.description());
  const std::string where = whereText(o.scope);
  const std::string& library = outcome.library;
  // Having nothing to remove is a success, so a removal can be repeated.
  if (!outcome.wasRegistered) {
    std::printf("regserver: nothing was registered under %s in %s\n", library.c_str(), where.c_str());
    return Success;
  }
  if (outcome.libraryRan) {
    std::printf("regserver: unregistered %s in %s\n", o.library.c_str(), where.c_str());
    return Success;
  }
  // whyNotRun is quoted only when loading was allowed; with --by-path there was no attempt to
  // explain.
  const std::string why = o.byPath ? "not loaded, as asked" : "it could not be loaded: " + outcome.whyNotRun;
  std::printf("regserver: removed the records of %s from %s by its path (%s)\n", library.c_str(), where.c_str(),
              why.c_str());
  // Keys are written by the library's own code, so a removal by path reports them and leaves them
  // in place.
  for (const std::string& key : outcome.keysLeft)
    std::printf("regserver: left the key '%s', which only the library itself removes\n", key.c_str());
  return Success;
}

int registerLibrary(const Options& o) {
  if (const automation::Status s = automation::registerLibrary(o.library, o.scope); !s) return fail(s.description());
  std::printf("regserver: registered %s in %s\n", o.library.c_str(), pathText(o.scope).c_str());
  return Success;
}

// Parses the arguments into `o`; returns -1 to go on, or the exit status.
int parse(int argc, char** argv, Options& o) {
  // Arguments take effect from left to right: "--help --bogus" prints the usage and exits 0, while
  // "--bogus --help" exits 2.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return Success;
    }
    if (arg == "--version") {
      std::printf("regserver %s\n", kt::version);
      return Success;
    }
    if (arg == "--unregister" || arg == "-u") {
      o.unregister = true;
    } else if (arg == "--by-path") {
      o.byPath = true;
    } else if (arg == "--system") {
      o.scope = RegistryScope::system;
    } else if (arg == "--list" || arg == "-l") {
      o.list = true;
    } else if (arg == "--json") {
      o.json = true;
    } else if (!arg.empty() && arg.front() == '-' && arg != "-") {
      std::fprintf(stderr, "regserver: unknown option '%s'\n%s", argv[i], usage);
      return Usage;
    } else if (o.library.empty()) {
      o.library = arg;
    } else {
      std::fprintf(stderr, "regserver: one LIBRARY only\n%s", usage);
      return Usage;
    }
  }
  // Combinations are checked after the loop, so the order of the options does not matter. The
  // first rule that matches is the one reported: "--json x.so" is told about --json, although
  // other rules follow.
  const char* misuse = nullptr;
  if (o.list && (o.unregister || !o.library.empty())) misuse = "--list takes no LIBRARY and no --unregister";
  else if (o.json && !o.list) misuse = "--json goes with --list";
  else if (o.byPath && !o.unregister) misuse = "--by-path goes with --unregister";
  else if (!o.list && o.library.empty()) misuse = "no LIBRARY given";
  if (misuse) {
    std::fprintf(stderr, "regserver: %s\n%s", misuse, usage);
    return Usage;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int status = parse(argc, argv, o);
  // Only the -1 from parse lets a command run; help, version and usage errors already carry their
  // final status.
  if (status < 0) status = o.list ? list(o) : o.unregister ? unregister(o) : registerLibrary(o);
  // Standard output is buffered, so a full disk may show only at this flush, while ferror
  // remembers a write that failed earlier. Either one turns a success into a failure, but a
  // registration already made stays made.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("regserver: cannot write to standard output\n", stderr);
    return Failure;
  }
  return status;
}
