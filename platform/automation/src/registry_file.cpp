// How a registry file is read and replaced. Writers serialise on a lock file beside the
// registry rather than on the registry itself, whose inode each update replaces, and clear
// under that lock the temporary files that writers which died left; within one
// process a mutex does the same, since POSIX record locks are held per process, not per
// thread. Every file is checked before it is opened and again once open, so that what is read
// is what was checked.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include "automation/status.h"
#include "registry_internal.h"

namespace automation {

using detail::RegistryLocation;

static Error fileError(Failure failure, const std::string& path, int err) {
  return Error(code::registryError, failure, {.file = path, .systemError = err});
}

static std::string normalFolder(const std::string& folder) {
  std::string normal = std::filesystem::path(folder).lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

static void makeFolders(const std::string& folder, const RegistryLocation& where) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) throw Error(code::registryError, Failure::notAFolder, {.file = folder});
    return;
  }
  if (errno != ENOENT) throw fileError(Failure::cannotReachFolder, folder, errno);
  const std::string parent = normalFolder(detail::directoryOf(folder));
  if (where.createBelow.empty() || folder == normalFolder(where.createBelow) || parent == folder)
    throw Error(code::registryError, Failure::registryFolderMissing, {.file = folder, .registry = where.path});
  makeFolders(parent, where);
  if (::mkdir(folder.c_str(), where.folderMode) != 0) {
    if (errno == EEXIST) return;  // another process made it meanwhile
    throw fileError(Failure::cannotCreateFolder, folder, errno);
  }
  // The mode asked for, whatever the process's file creation mask.
  if (::chmod(folder.c_str(), where.folderMode) != 0) throw fileError(Failure::cannotSetFolderMode, folder, errno);
}

// Owns a file descriptor.
class Descriptor {
public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const noexcept { return fd_; }
  int release() noexcept { return std::exchange(fd_, -1); }

private:
  int fd_;
};

// The registry `path` of `scope`, whose checked file is `file`; nothing when it is missing.
static std::optional<RegistryData> readFile(const std::string& path, const std::string& file, RegistryScope scope) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw fileError(Failure::cannotReadRegistry, file, errno);
  }
  detail::checkOpenedFile(fd.get(), path, file, Entry::file, scope);
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fileError(Failure::cannotReadRegistry, file, errno);
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return RegistryData::parse(text, path);
}

std::optional<RegistryData> readRegistryFile(RegistryScope scope) {
  const std::string path = registryPath(scope);
  return readFile(path, detail::trustedRegistryFile(path, scope), scope);
}

detail::Registries detail::readRegistries() {
  Registries both;
  both.system = readRegistryFile(RegistryScope::system);
  std::string user;
  try {
    user = registryPath();
  } catch (const Error&) {
    return both;  // nothing says where the user's registry is: the user has none
  }
  both.user = readFile(user, trustedRegistryFile(user, RegistryScope::user), RegistryScope::user);
  return both;
}

RegistryData readRegistry() {
  detail::Registries both = detail::readRegistries();
  RegistryData merged = std::move(both.system).value_or(RegistryData{});
  if (both.user) merged.overlay(*both.user);
  return merged;
}

static void writeAll(int fd, const std::string& text, const std::string& path) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fileError(Failure::cannotWrite, path, errno);
    }
    done += static_cast<std::size_t>(n);
  }
}

// A temporary file of the registry `file` is ".NAME.XXXXXX.partial" beside it, a name that no
// file a user keeps there (such as "NAME.backup") matches.
constexpr std::string_view partialEnd = ".partial";
constexpr std::size_t uniquePart = 6;  // the XXXXXX that mkostemps fills

static std::string partialPrefix(const std::string& file) { return "." + file.substr(file.rfind('/') + 1) + "."; }

static bool isPartialName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + uniquePart + partialEnd.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - partialEnd.size()) != partialEnd)
    return false;
  const std::string_view unique = name.substr(prefix.size(), uniquePart);
  return std::all_of(unique.begin(), unique.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Removes the temporary files of `file` that writers which died left beside it: under the
// writers' lock no living writer has one. Only regular files of this user's are touched.
static void removeStalePartials(const std::string& file) {
  const std::string folder = detail::directoryOf(file);
  const std::string prefix = partialPrefix(file);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;  // the rename that follows reports a folder that cannot be read
  while (const dirent* e = ::readdir(dir)) {
    if (!isPartialName(e->d_name, prefix)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

static void replaceFile(const std::string& file, const std::string& text, mode_t mode) {
  std::string temporary = detail::directoryOf(file) + "/" + partialPrefix(file) + "XXXXXX" + std::string(partialEnd);
  Descriptor fd(::mkostemps(temporary.data(), static_cast<int>(partialEnd.size()), O_CLOEXEC));
  if (fd.get() < 0) throw fileError(Failure::cannotCreateTemporary, file, errno);
  try {
    writeAll(fd.get(), text, temporary);
    if (::fchmod(fd.get(), mode) != 0 || ::fsync(fd.get()) != 0)
      throw fileError(Failure::cannotWrite, temporary, errno);
    if (::close(fd.release()) != 0) throw fileError(Failure::cannotWrite, temporary, errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) throw fileError(Failure::cannotReplaceRegistry, file, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

// The lock on the lock file, held for the whole read-modify-write. The lock file is never
// followed through a link: in a shared folder another user could aim it at a file of theirs.
class WriterLock {
public:
  WriterLock(const std::string& registry, const std::string& lockFile, RegistryScope scope)
      : guard_(mutex()), fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600)) {
    if (fd_.get() < 0) {
      if (errno == ELOOP)
        throw Error(code::registryError, Failure::lockFileIsLink,
                    {.file = lockFile, .subject = registry, .refused = Refused::registry});
      throw fileError(Failure::cannotOpenLockFile, lockFile, errno);
    }
    detail::checkOpenedFile(fd_.get(), registry, lockFile, Entry::lockFile, scope);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fd_.get(), F_SETLKW, &lock) != 0) {
      if (errno != EINTR) throw fileError(Failure::cannotLock, lockFile, errno);
    }
  }

private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }

  std::lock_guard<std::mutex> guard_;
  Descriptor fd_;  // closing it releases the lock
};

void detail::checkMayWrite(RegistryScope scope) {
  if (scope == RegistryScope::system && ::geteuid() != 0)
    throw Error(code::registryError, Failure::systemRegistryRootOnly, {.file = systemRegistryPath()});
}

void updateRegistry(RegistryScope scope, const std::function<void(RegistryData&)>& change) {
  detail::checkMayWrite(scope);
  const RegistryLocation where = detail::registryLocation(scope);
  makeFolders(normalFolder(detail::directoryOf(where.path)), where);
  const std::string file = detail::trustedRegistryFile(where.path, scope);
  WriterLock lock(where.path, file + ".lock", scope);
  removeStalePartials(file);
  const std::optional<RegistryData> before = readFile(where.path, file, scope);
  RegistryData data = before.value_or(RegistryData{});
  const std::string old = data.format();
  change(data);
  std::string text = data.format();
  if (text != old) replaceFile(file, text, where.fileMode);
}

void updateRegistry(const std::function<void(RegistryData&)>& change) {
  updateRegistry(detail::registrationTarget(), change);
}

}  // namespace automation
