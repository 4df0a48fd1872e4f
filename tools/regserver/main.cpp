// regserver [--unregister] LIBRARY: registers (or unregisters) a server library in the
// per-user registry by calling its own registration entry point.
#include <cstdio>
#include <string>
#include <string_view>

#include "automation/client.h"
#include "automation/registry.h"

namespace {

enum ExitStatus : int { Success = 0, Failure = 1, Usage = 2 };

constexpr const char* usage =
    "usage: regserver [--unregister] LIBRARY\n"
    "Registers the automation server LIBRARY (its classes, programmatic identifiers and type\n"
    "library) in the registry $AUTOMATION_REGISTRY, else $XDG_CONFIG_HOME/automation/registry;\n"
    "--unregister removes what it registered.\n";

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  std::string library;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return Success;
    }
    if (arg == "--unregister" || arg == "-u") {
      unregister = true;
    } else if (!arg.empty() && arg.front() == '-' && arg != "-") {
      std::fprintf(stderr, "regserver: unknown option '%s'\n%s", argv[i], usage);
      return Usage;
    } else if (library.empty()) {
      library = arg;
    } else {
      std::fprintf(stderr, "regserver: one LIBRARY only\n%s", usage);
      return Usage;
    }
  }
  if (library.empty()) {
    std::fputs(usage, stderr);
    return Usage;
  }

  const automation::Status status =
      unregister ? automation::unregisterLibrary(library) : automation::registerLibrary(library);
  if (!status) {
    std::fprintf(stderr, "regserver: %s\n", status.description().c_str());
    return Failure;
  }
  std::string where;
  try {
    where = automation::registryPath();
  } catch (const automation::Error& e) {
    where = e.what();
  }
  std::printf("regserver: %s %s in %s\n", unregister ? "unregistered" : "registered", library.c_str(), where.c_str());
  return Success;
}
