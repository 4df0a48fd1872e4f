// Both registries of a test in places of its own, for as long as the object lives: the user's in
// a temporary folder, and the machine-wide one where no record of this machine's can reach the
// test. Every test program, fixture and benchmark of the tree that reads or writes a registry
// takes its registries from here, so that what is registered on the machine (the packages'
// records in the machine-wide registry, the user's own) never changes what a test sees.
//
// The machine-wide registry. A process that is not root follows AUTOMATION_SYSTEM_REGISTRY, which
// points it into the temporary folder (where no file of root's can be, so tests that need one
// skip). Root's processes ignore that variable, so the path compiled in is the only one: as root,
// the object moves the process into a mount namespace of its own (once per process) and mounts
// an empty tmpfs at that path's deepest existing folder, so the test writes and reads a registry
// of root's that nobody else sees, and the machine's stays as it is. The programs a test starts
// inherit both. The previous settings and mounts come back when the object goes; objects nest.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace automation::testing {

class TemporaryRegistries {
public:
  // Throws std::runtime_error when it cannot keep the test off the machine's registries.
  TemporaryRegistries();
  ~TemporaryRegistries();
  TemporaryRegistries(const TemporaryRegistries&) = delete;
  TemporaryRegistries& operator=(const TemporaryRegistries&) = delete;

  // The temporary folder, which holds the user's registry.
  const std::string& folder() const noexcept { return folder_; }
  const std::string& registry() const noexcept { return registry_; }
  const std::string& systemRegistry() const noexcept { return systemRegistry_; }
  // The folders that writing the machine-wide registry creates, from the top down (none when the
  // folder that holds it is the mount itself).
  const std::vector<std::string>& systemRegistryFolders() const noexcept { return systemFolders_; }

private:
  std::string folder_;
  std::string registry_;
  std::string systemRegistry_;
  std::vector<std::string> systemFolders_;
  std::string mount_;  // as root: where the tmpfs is mounted
  std::optional<std::string> previousUser_;
  std::optional<std::string> previousSystem_;
};

// One pair of registries for the whole program, made on first use.
void useTemporaryRegistries();

}  // namespace automation::testing
