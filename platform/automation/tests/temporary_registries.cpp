#include "temporary_registries.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "automation/registry.h"

namespace automation::testing {

namespace {

constexpr const char* userVariable = "AUTOMATION_REGISTRY";
constexpr const char* systemVariable = "AUTOMATION_SYSTEM_REGISTRY";

[[noreturn]] void fail(const std::string& what, int error) {
  throw std::runtime_error("temporary registries: " + what + (error ? ": " + std::string(std::strerror(error)) : ""));
}

std::optional<std::string> saved(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
  if (value) ::setenv(name, value->c_str(), 1);
  else ::unsetenv(name);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Moves the process into a mount namespace of its own, where no mount propagates to or from
// the machine's. Once per process, from the thread that runs the tests, before it starts others.
void ownMountNamespace() {
  static const bool done = [] {
    if (::unshare(CLONE_NEWNS) != 0)
      fail(
          "as root, the tests need a mount namespace of their own (CAP_SYS_ADMIN) to keep off the "
          "machine-wide registry",
          errno);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      fail("cannot make the mounts private", errno);
    return true;
  }();
  static_cast<void>(done);
}

}  // namespace

TemporaryRegistries::TemporaryRegistries()
    : previousUser_(saved(userVariable)), previousSystem_(saved(systemVariable)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "automation-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary folder " + pattern, errno);
  folder_ = pattern;
  registry_ = folder_ + "/registry";
  ::setenv(userVariable, registry_.c_str(), 1);

  if (::getuid() != 0 && ::geteuid() != 0) {
    systemRegistry_ = folder_ + "/etc/xdg/automation/registry";
    systemFolders_ = {folder_ + "/etc", folder_ + "/etc/xdg", folder_ + "/etc/xdg/automation"};
    ::setenv(systemVariable, systemRegistry_.c_str(), 1);
    return;
  }
  // Root: the path compiled in, hidden under a tmpfs of this process's own.
  ::unsetenv(systemVariable);
  systemRegistry_ = systemRegistryPath();
  std::string mount = parentOf(systemRegistry_);
  while (!isDirectory(mount)) {
    systemFolders_.insert(systemFolders_.begin(), mount);
    mount = parentOf(mount);
  }
  // A tmpfs on / or on a folder just below it (/etc, /usr) would hide what the test runs on.
  if (mount == "/" || parentOf(mount) == "/")
    fail("the machine-wide registry " + systemRegistry_ + " has no folder below " + mount + " to hide it under", 0);
  ownMountNamespace();
  if (::mount("tmpfs", mount.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
    fail("cannot mount a tmpfs on " + mount, errno);
  mount_ = mount;
}

TemporaryRegistries::~TemporaryRegistries() {
  restore(userVariable, previousUser_);
  restore(systemVariable, previousSystem_);
  if (!mount_.empty()) ::umount2(mount_.c_str(), MNT_DETACH);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void useTemporaryRegistries() { static const TemporaryRegistries registries; }

}  // namespace automation::testing
