#include "environment/module_file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>

#include "module_file_lock.h"

namespace environment {
namespace {

namespace fs = std::filesystem;

// The name under which the kernel keeps a file's access control list as an extended attribute;
// copying the attribute whole keeps the list without a library to read it.
constexpr const char* kAccessControlList = "system.posix_acl_access";

[[noreturn]] void fail(const std::string& name, ModuleFileFailure failure, ModuleFileFailureDetails details = {}) {
  throw ModuleFileError(name, failure, std::move(details));
}

// The failure's details: an error number, a byte's offset, a code line (from 1).
ModuleFileFailureDetails systemError(int error) {
  ModuleFileFailureDetails details;
  details.systemError = error;
  return details;
}
ModuleFileFailureDetails atOffset(std::uint64_t offset) {
  ModuleFileFailureDetails details;
  details.offset = offset;
  return details;
}
ModuleFileFailureDetails onLine(std::uint64_t line) {
  ModuleFileFailureDetails details;
  details.line = line;
  return details;
}

[[noreturn]] void failWithErrno(const std::string& name, ModuleFileFailure failure) {
  fail(name, failure, systemError(errno));
}

class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

private:
  int fd_;
};

// What a read must find: a module's text, or whatever bytes a file holds (a copy to keep).
enum class Content { Module, AnyBytes };

[[noreturn]] void failTooLarge(const std::string& name) { fail(name, ModuleFileFailure::TooLarge); }

// Reads until the end, block by block, so that a NUL byte or the size limit stops an endless
// stream at once; the descriptor stays open.
std::string readAll(int fd, const std::string& name, Content content) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return bytes;
    if (n < 0) {
      if (errno == EINTR) continue;
      failWithErrno(name, ModuleFileFailure::CannotRead);
    }
    const std::string_view block(buffer, static_cast<std::size_t>(n));
    if (block.size() > kMaxModuleFileBytes - bytes.size()) failTooLarge(name);
    const std::size_t nul = content == Content::Module ? block.find('\0') : std::string_view::npos;
    if (nul != std::string_view::npos) {
      fail(name, ModuleFileFailure::HoldsNul, atOffset(bytes.size() + nul));
    }
    bytes.append(block);
  }
}

void refuseAllButRegular(const std::string& name, const struct stat& status) {
  if (S_ISDIR(status.st_mode)) fail(name, ModuleFileFailure::IsDirectory);
  if (!S_ISREG(status.st_mode)) fail(name, ModuleFileFailure::NotRegularFile);
}

std::int64_t nanoseconds(const struct timespec& time) {
  constexpr std::int64_t kPerSecond = 1'000'000'000;
  return static_cast<std::int64_t>(time.tv_sec) * kPerSecond + time.tv_nsec;
}

FileIdentity identityOf(const struct stat& status, std::string_view bytes) {
  return {static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::int64_t>(status.st_size),
          nanoseconds(status.st_mtim),
          nanoseconds(status.st_ctim),
          status.st_mode & 07777,
          hashOfBytes(bytes)};
}

// Writes `bytes` from the file's start and cuts the file after them; false, with errno set,
// when that fails.
bool writeWhole(int fd, std::string_view bytes) {
  off_t offset = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return ::ftruncate(fd, offset) == 0;
}

// A new file beside the target, hidden and named after it, so that a leftover after a crash
// tells where it is from. Removed when it goes out of scope, unless renamed or kept.
class FileBeside {
public:
  FileBeside(const fs::path& target, mode_t mode, const std::string& name) {
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr std::string_view kMark = ".save-";
    static constexpr std::size_t kRandomLetters = 6;
    std::random_device device;
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    const fs::path directory = target.has_parent_path() ? target.parent_path() : ".";
    // Cut so that even the longest name that a file may have leaves room for the mark.
    const std::string base = target.filename().string().substr(0, NAME_MAX - 1 - kMark.size() - kRandomLetters);
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string file = "." + base + std::string(kMark);
      for (std::size_t i = 0; i < kRandomLetters; ++i) file += kLetters[letter(device)];
      path_ = (directory / file).string();
      fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd_ >= 0) return;
      if (errno != EEXIST) break;
    }
    path_.clear();
    failWithErrno(name, ModuleFileFailure::CannotCreateTemporary);
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;
  ~FileBeside() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Makes the file durable and puts it in the target's place, then the new name too (a failure
  // there has nothing left to undo: the file is in place). Answers the file's status once in
  // place; it stays locked until then, so that a rewrite waiting for the path's next file
  // finds it whole.
  struct stat renameOver(const std::string& target, const std::string& name) {
    if (::fsync(fd_) != 0) failWithErrno(name, ModuleFileFailure::CannotWrite);
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) failWithErrno(name, ModuleFileFailure::CannotLockTemporary);
    if (::rename(path_.c_str(), target.c_str()) != 0) failWithErrno(name, ModuleFileFailure::CannotReplace);
    path_.clear();
    struct stat status {};
    ::fstat(fd_, &status);
    ::close(std::exchange(fd_, -1));
    const fs::path folder = fs::path(target).parent_path();
    const Descriptor directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
    return status;
  }
  // Leaves the file where it is, holding what it holds.
  void keep() { path_.clear(); }

private:
  int fd_ = -1;
  std::string path_;
};

// The file's access control list as the kernel keeps it, or "" when it has none beyond its
// permission bits (or its file system keeps none).
std::string accessControlList(const std::string& target, const std::string& name) {
  for (;;) {
    const ssize_t size = ::getxattr(target.c_str(), kAccessControlList, nullptr, 0);
    if (size < 0) {
      if (errno == ENODATA || errno == ENOTSUP) return {};
      failWithErrno(name, ModuleFileFailure::CannotReadAccessList);
    }
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::getxattr(target.c_str(), kAccessControlList, list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      return list;
    }
    if (errno != ERANGE) failWithErrno(name, ModuleFileFailure::CannotReadAccessList);
    // The list grew between the two calls: measured again.
  }
}

bool giveAccessControlList(int fd, const std::string& list) {
  if (!list.empty()) return ::fsetxattr(fd, kAccessControlList, list.data(), list.size(), 0) == 0;
  // The folder's default list may have given the new file one that the old file does not have.
  return ::fremovexattr(fd, kAccessControlList) == 0 || errno == ENODATA || errno == ENOTSUP;
}

bool sameOwnerAndPermissions(int fd, const struct stat& old) {
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Puts a new file holding `bytes` in place of the target, given the old file's owner, group,
// permissions and access control list. False, with nothing changed, when this process cannot
// give it one of them.
bool replaceWithTwin(const std::string& target, const struct stat& old, std::string_view bytes, const std::string& name,
                     FileIdentity& written) {
  const std::string list = accessControlList(target, name);
  // Readable by this process alone until it has the old file's owner and list.
  FileBeside twin(target, 0600, name);
  // The owner first: a change of owner clears the set-user-ID and set-group-ID bits. Only root
  // may give a file away, or a group that this process is not in.
  if (::fchown(twin.fd(), old.st_uid, old.st_gid) != 0 || !giveAccessControlList(twin.fd(), list)) return false;
  if (!writeWhole(twin.fd(), bytes)) failWithErrno(name, ModuleFileFailure::CannotWrite);
  // The permissions after the bytes, since a write by anyone but root clears the set-ID bits;
  // then a look at what the kernel kept of all this.
  if (::fchmod(twin.fd(), old.st_mode & 07777) != 0 || !sameOwnerAndPermissions(twin.fd(), old)) return false;
  written = identityOf(twin.renameOver(target, name), bytes);
  return true;
}

// Rewrites the target, the file `locked` whose lock is held, through its own inode. The old bytes
// are copied beside it first, so that a failure halfway can put them back; should even that
// fail, the copy stays and is named.
void rewriteInPlace(const std::string& target, const struct stat& locked, std::string_view bytes,
                    const std::string& name, FileIdentity& written) {
  const Descriptor fd(::open(target.c_str(), O_RDWR | O_CLOEXEC));
  if (fd.get() < 0) failWithErrno(name, ModuleFileFailure::CannotOpenForWriting);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) failWithErrno(name, ModuleFileFailure::CannotOpenForWriting);
  // Only a program that takes no lock can have put another file there.
  if (status.st_dev != locked.st_dev || status.st_ino != locked.st_ino) {
    fail(name, ModuleFileFailure::ReplacedMeanwhile);
  }
  const std::string old = readAll(fd.get(), name, Content::AnyBytes);
  FileBeside copy(target, 0600, name);
  if (!writeWhole(copy.fd(), old) || ::fsync(copy.fd()) != 0) {
    failWithErrno(name, ModuleFileFailure::CannotCopyOldBytes);
  }
  if (writeWhole(fd.get(), bytes) && ::fsync(fd.get()) == 0) {
    ::fstat(fd.get(), &status);
    written = identityOf(status, bytes);
    return;
  }
  const int error = errno;
  if (writeWhole(fd.get(), old) && ::fsync(fd.get()) == 0) {
    errno = error;
    failWithErrno(name, ModuleFileFailure::CannotWrite);
  }
  copy.keep();
  ModuleFileFailureDetails kept = systemError(error);
  kept.keptCopy = copy.path();
  fail(name, ModuleFileFailure::OldBytesKept, std::move(kept));
}

FileIdentity createFile(const std::string& path, std::string_view bytes, std::optional<mode_t> permissions) {
  FileBeside file(path, permissions ? 0600 : 0666, path);
  if (permissions && ::fchmod(file.fd(), *permissions & 07777) != 0)
    failWithErrno(path, ModuleFileFailure::CannotSetPermissions);
  if (!writeWhole(file.fd(), bytes)) failWithErrno(path, ModuleFileFailure::CannotWrite);
  return identityOf(file.renameOver(path, path), bytes);
}

}  // namespace

std::uint64_t hashOfBytes(std::string_view bytes) {
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = kOffsetBasis;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= kPrime;
  }
  return hash;
}

std::optional<FileIdentity> lookAtModuleFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    FileIdentity identity = identityOf(status, {});
    identity.hash = 0;
    return identity;
  }
  if (errno == ENOENT) return std::nullopt;
  failWithErrno(path, ModuleFileFailure::CannotRead);
}

LockedModuleFile::LockedModuleFile(const std::string& path, Access access, ReadableFiles accepted,
                                   std::chrono::milliseconds wait)
    : name_(path), access_(access) {
  if (access == Access::Rewrite) {
    // What is no regular file is refused as it is named; one that is, is resolved once, and every
    // later step works on the file that the link names now.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) failWithErrno(path, ModuleFileFailure::CannotOpen);
    refuseAllButRegular(path, status);
    std::error_code error;
    target_ = fs::canonical(path, error).string();
    if (error) fail(path, ModuleFileFailure::CannotOpen, systemError(error.value()));
    accepted = ReadableFiles::RegularOnly;
  } else {
    target_ = path;
  }
  open(accepted, wait);
}

LockedModuleFile::~LockedModuleFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LockedModuleFile::open(ReadableFiles accepted, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + wait;
  for (;;) {
    struct stat status {};
    int flags = O_RDONLY | O_CLOEXEC;
    if (accepted == ReadableFiles::RegularOnly) {
      // Looked at before opening: opening a pipe would wait for a writer, and a device may act on
      // being opened. Should another file take the name meanwhile, it does not hold the open up.
      if (::stat(target_.c_str(), &status) != 0) failWithErrno(name_, ModuleFileFailure::CannotOpen);
      refuseAllButRegular(name_, status);
      flags |= O_NONBLOCK;
    }
    fd_ = ::open(target_.c_str(), flags);
    if (fd_ < 0) failWithErrno(name_, ModuleFileFailure::CannotOpen);
    if (::fstat(fd_, &status) != 0) failWithErrno(name_, ModuleFileFailure::CannotOpen);
    if (accepted == ReadableFiles::RegularOnly) {
      refuseAllButRegular(name_, status);
    } else if (S_ISDIR(status.st_mode)) {
      fail(name_, ModuleFileFailure::IsDirectory);
    }
    if (S_ISREG(status.st_mode)) {
      detail::lockBy(fd_, access_ == Access::Read ? detail::LockKind::Shared : detail::LockKind::Exclusive, deadline,
                     wait, name_);
      // A rewrite that held the lock may have renamed a new file over this one.
      struct stat now {};
      if (::stat(target_.c_str(), &now) != 0 || now.st_dev != status.st_dev || now.st_ino != status.st_ino) {
        ::close(std::exchange(fd_, -1));
        continue;
      }
      if (::fstat(fd_, &status) != 0) failWithErrno(name_, ModuleFileFailure::CannotOpen);
      if (static_cast<std::uintmax_t>(status.st_size) > kMaxModuleFileBytes) failTooLarge(name_);
    }
    bytes_ = readAll(fd_, name_, Content::Module);
    identity_ = identityOf(status, bytes_);
    return;
  }
}

bool LockedModuleFile::readOnly() const {
  return (identity_.permissions & 0222) == 0 || ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0;
}

void LockedModuleFile::replace(std::string bytes) {
  if (access_ != Access::Rewrite) throw std::logic_error("a module file opened for reading is rewritten");
  if (bytes == bytes_) return;
  // Whoever made the file read-only for this user meant it.
  if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    failWithErrno(name_, ModuleFileFailure::MayNotBeWritten);
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0) failWithErrno(name_, ModuleFileFailure::CannotRead);
  // Every link is to see the new bytes.
  FileIdentity written;
  if (status.st_nlink > 1 || !replaceWithTwin(target_, status, bytes, name_, written)) {
    rewriteInPlace(target_, status, bytes, name_, written);
  }
  bytes_ = std::move(bytes);
  identity_ = written;
}

std::string readModuleBytes(const std::string& path, ReadableFiles accepted) {
  const LockedModuleFile file(path, LockedModuleFile::Access::Read, accepted);
  return file.bytes();
}

std::string readModuleBytes(int descriptor, const std::string& name) {
  return readAll(descriptor, name, Content::Module);
}

LoadedModule loadModuleFile(const std::string& path) {
  const LockedModuleFile file(path, LockedModuleFile::Access::Read);
  return {ModuleFile::read(file.bytes()), file.readOnly()};
}

void writeModuleBytes(const std::string& path, std::string_view bytes) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) failWithErrno(path, ModuleFileFailure::CannotRead);
    createFile(path, bytes, std::nullopt);
    return;
  }
  LockedModuleFile file(path, LockedModuleFile::Access::Rewrite);
  file.replace(std::string(bytes));
}

FileIdentity createModuleFile(const std::string& path, std::string_view bytes, mode_t permissions) {
  return createFile(path, bytes, permissions);
}

std::string moduleFileBytes(const std::string& path, const ModuleFile& module) {
  const std::vector<std::string>& lines = module.codeLines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find('\0') != std::string::npos) {
      fail(path, ModuleFileFailure::LineHoldsNul, onLine(i + 1));
    }
  }
  try {
    return module.write();
  } catch (const ModuleFileError& error) {
    throw error.about(path);
  }
}

void saveModuleFile(const std::string& path, const ModuleFile& module) {
  writeModuleBytes(path, moduleFileBytes(path, module));
}

}  // namespace environment
