// Where each registry lives, and which of them this thread's registrations write.
#include <unistd.h>

#include <cstdlib>

#include "automation/status.h"
#include "registry_internal.h"

#ifndef AUTOMATION_SYSTEM_REGISTRY_PATH
#error "AUTOMATION_SYSTEM_REGISTRY_PATH names the machine-wide registry file"
#endif

namespace automation {

namespace {
struct UserLocation {
  std::string path;
  std::string configHome;  // empty for an explicit path
};

UserLocation userLocation() {
  if (const char* explicitPath = std::getenv("AUTOMATION_REGISTRY"); explicitPath && *explicitPath)
    return {explicitPath, {}};
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    throw Error(code::registryError, Failure::noRegistryPath, {});
  }
  return {base + "/automation/registry", base};
}
}  // namespace

std::string registryPath() { return userLocation().path; }

std::string systemRegistryPath() {
  // Root's processes read the path compiled in, whatever their environment says, so that no
  // variable (kept by sudo -E or a service's settings) points them at another file of root's.
  // Another process may be pointed elsewhere (the tests point theirs into a temporary folder):
  // what it names still has to pass the machine-wide checks, so the user gains nothing their own
  // registry does not give them; and a set-user-id program ignores the variable.
  if (::getuid() != 0 && ::geteuid() != 0)
    if (const char* path = ::secure_getenv("AUTOMATION_SYSTEM_REGISTRY"); path && *path) return path;
  return AUTOMATION_SYSTEM_REGISTRY_PATH;
}

std::string registryPath(RegistryScope scope) {
  return scope == RegistryScope::system ? systemRegistryPath() : registryPath();
}

namespace detail {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

RegistryLocation registryLocation(RegistryScope scope) {
  if (scope == RegistryScope::system) {
    // Every user reads it, so its folders and the file are readable by all.
    return {systemRegistryPath(), "/", 0755, 0644};
  }
  UserLocation user = userLocation();
  // The XDG configuration home may be created, but not the folders that hold it.
  std::string below = user.configHome.empty() ? std::string() : directoryOf(user.configHome);
  return {std::move(user.path), std::move(below), 0700, 0600};
}

static thread_local RegistryScope currentTarget = RegistryScope::user;

RegistryScope registrationTarget() noexcept { return currentTarget; }

RegistrationTarget::RegistrationTarget(RegistryScope scope) noexcept : previous_(currentTarget) {
  currentTarget = scope;
}

RegistrationTarget::~RegistrationTarget() { currentTarget = previous_; }

}  // namespace detail
}  // namespace automation
