// What the registry's sources share inside the layer: where each registry lives, which one a
// registration writes, both registries as read, and the checks that decide whether a
// registry's files, and the libraries its records name, may be trusted.
#pragma once

#include <sys/stat.h>
#include <optional>
#include <string>

#include "automation/failure.h"
#include "automation/registry.h"
#include "automation/server.h"

namespace automation::detail {

struct RegistryLocation {
  std::string path;
  // Missing folders between this one (excluded) and the registry's own are created, with
  // `folderMode`; when it is empty, the registry's folder must already exist.
  std::string createBelow;
  mode_t folderMode = 0700;
  mode_t fileMode = 0600;
};

RegistryLocation registryLocation(RegistryScope scope);

// The registry that updateRegistry(change) writes on this thread.
RegistryScope registrationTarget() noexcept;

// Points this thread's registrations at `scope` for its lifetime.
class RegistrationTarget {
public:
  explicit RegistrationTarget(RegistryScope scope) noexcept;
  RegistrationTarget(const RegistrationTarget&) = delete;
  RegistrationTarget& operator=(const RegistrationTarget&) = delete;
  ~RegistrationTarget();

private:
  RegistryScope previous_;
};

std::string directoryOf(const std::string& path);

// Throws Error(registryError) unless this process may update the registry of `scope` (only
// root updates the machine-wide one).
void checkMayWrite(RegistryScope scope);

// Checks the registry `path` of `scope` (its folders, then each link and its target) and
// returns the file it finally names, which may not exist yet. Throws Error(registryError)
// naming `path` and what is wrong.
std::string trustedRegistryFile(const std::string& path, RegistryScope scope);
// Checks the library `path` that a record of the registry of `scope` names, as
// trustedRegistryFile checks a registry of that scope, but up to the root. Throws
// Error(libraryNotLoaded) naming `path` and what is wrong; a missing file passes, for the
// loader to report.
void checkTrustedLibrary(const std::string& path, RegistryScope scope);
// Checks the library `path` as a record of the registry of `scope` names it, then loads it.
Status loadServer(const std::string& path, RegistryScope scope, const ServerEntry*& entry) noexcept;

// Both registries as they are now, each missing when its file is (the user's also when nothing
// says where it is). Throws Error.
struct Registries {
  std::optional<RegistryData> system;
  std::optional<RegistryData> user;
};
Registries readRegistries();

// Checks an opened file of the registry `path` as trustedRegistryFile checks the file itself;
// `role` says what it is (Entry::file, Entry::lockFile).
void checkOpenedFile(int fd, const std::string& path, const std::string& file, Entry role, RegistryScope scope);

}  // namespace automation::detail
