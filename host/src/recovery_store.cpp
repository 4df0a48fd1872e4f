/*
 * Manages one run's recovery files with locks, links and renames in a shared folder. The
 * constructor gets the run an owner name and a locked file that bears it; newFile and write then
 * work under that name. claimOrphans takes the locks of owners that are gone and keeps their
 * descriptors in claims_, adopt moves a claimed file under this run's name, and release cleans up
 * and closes those descriptors. Since orphans are found through their lock files, a lock file has
 * to stay as long as its owner has recovery files.
 */
#include "recovery_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "recovery_folder.h"

namespace atelier::recovery {
namespace {

// Each suffix views a string literal, so its data() ends with a null and can be passed to
// namesWith as a C string.
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kLockingSuffix = ".locking";
constexpr std::string_view kRecoverySuffix = ".recovery";
constexpr std::string_view kTemporarySuffix = ".tmp";
// A recovery file holds one module's text: no module file is larger than 1 GiB.
constexpr off_t kMaxRecoveryBytes = (off_t{1} << 30) + (off_t{1} << 20);
constexpr int kCreateAttempts = 100;

[[noreturn]] void fail(RecoveryFailure failure, const std::string& path, int error = 0) {
  RecoveryFailureDetails details;
  details.path = path;
  details.systemError = error;
  throw RecoveryError(failure, std::move(details));
}

// The size test keeps the subtraction from wrapping when the text is shorter than the suffix.
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether `fd` is still the file at `path`: a lock taken on a file that was removed meanwhile
// guards nothing.
bool stillThere(int fd, const std::string& path) {
  // Device and inode together identify a file; lstat keeps a symbolic link at the path from
  // passing for its target.
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Takes the lock of the file at `path` without waiting; answers the open descriptor, or -1
// when another run holds it or the file went away.
int lockWithoutWaiting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  // The file may be removed between open and flock, so its name is checked only once the lock is
  // held.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !stillThere(fd, path)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Answers 0, or the error that stopped the writing.
int writeAll(int fd, std::string_view bytes) {
  // write may take only part of the bytes; the loop goes on with the rest, and repeats a call that
  // a signal interrupted.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

RecoveryRecord readRecord(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(RecoveryFailure::CannotOpenFile, path, errno);
  std::string bytes;
  try {
    checkRecoveryFile(fd, path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size > kMaxRecoveryBytes) fail(RecoveryFailure::FileTooLarge, path);
    // The extra byte reveals a file that grows during the reading. For 10 bytes the buffer holds
    // 11: a stop at 10 is the normal end, while a full buffer means FileGrows.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(RecoveryFailure::CannotReadFile, path, errno);
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      if (got == bytes.size()) fail(RecoveryFailure::FileGrows, path);
    }
    bytes.resize(got);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  try {
    return decodeRecord(bytes);
  } catch (const RecoveryError& e) {
    // decodeRecord knows no path, so its error gets the path here.
    throw e.about(path);
  }
}

}  // namespace

RecoveryStore::RecoveryStore(std::string folder) : folder_(std::move(folder)) {
  prepareRecoveryFolder(folder_);
  // The lock is taken before the lock file gets its name, so that no other run ever finds the
  // name of a live run unlocked.
  for (int attempt = 0; attempt < kCreateAttempts && lockFd_ < 0; ++attempt) {
    std::string locking = folder_ + "/XXXXXX" + std::string(kLockingSuffix);
    const int fd = ::mkostemps(locking.data(), static_cast<int>(kLockingSuffix.size()), O_CLOEXEC);
    if (fd < 0) fail(RecoveryFailure::CannotCreateLock, folder_, errno);
    // Keeps the six characters mkostemps chose: "/r/aB3dE9.locking" has 17 characters, and 17 - 2
    // - 1 - 8 leaves "aB3dE9".
    const std::string owner =
        locking.substr(folder_.size() + 1, locking.size() - folder_.size() - 1 - kLockingSuffix.size());
    const std::string lock = folder_ + "/" + owner + std::string(kLockSuffix);
    // link fails when the lock name exists, where rename would replace another run's lock file. A
    // run in claimOrphans may remove the temporary name before flock gets the lock; stillThere
    // notices that.
    const bool named =
        ::flock(fd, LOCK_EX) == 0 && stillThere(fd, locking) && ::link(locking.c_str(), lock.c_str()) == 0;
    // Saved at once, because unlink may change errno.
    const int error = errno;
    ::unlink(locking.c_str());
    if (named) {
      owner_ = owner;
      lockFd_ = fd;
    } else {
      ::close(fd);
      // A name already taken or a file swept away meanwhile leads to another attempt with a new
      // name; other errors end the search.
      if (error != EEXIST && error != ENOENT && error != 0) fail(RecoveryFailure::CannotCreateLock, folder_, error);
    }
  }
  if (lockFd_ < 0) fail(RecoveryFailure::CannotCreateLock, folder_);
}

RecoveryStore::~RecoveryStore() {
  // Own files are looked at next: if some are left, the lock file stays so that a later run can
  // find them.
  release();
  if (namesWith(owner_, kRecoverySuffix.data()).empty())
    ::unlink((folder_ + "/" + owner_ + std::string(kLockSuffix)).c_str());
  ::close(lockFd_);
}

std::string RecoveryStore::newFile() {
  // The number goes up with each call and is not given back when a file is removed.
  return folder_ + "/" + owner_ + "." + std::to_string(next_++) + std::string(kRecoverySuffix);
}

void RecoveryStore::write(const std::string& file, const RecoveryRecord& record) {
  const std::string bytes = encodeRecord(record);
  // `file` must come from newFile or adopt: its suffix is cut off unchecked. The temporary name
  // keeps the owner's prefix, by which release() finds it if this run dies while writing.
  const std::string stem = file.substr(0, file.size() - kRecoverySuffix.size());
  std::string temporary = stem + ".XXXXXX" + std::string(kTemporarySuffix);
  const int fd = ::mkostemps(temporary.data(), static_cast<int>(kTemporarySuffix.size()), O_CLOEXEC);
  if (fd < 0) fail(RecoveryFailure::CannotCreateFile, folder_, errno);
  int error = writeAll(fd, bytes);
  // Synced before the rename; otherwise a power failure could leave the new name on incomplete
  // contents.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    fail(RecoveryFailure::CannotWriteFile, file, error);
  }
  syncFolder();
}

void RecoveryStore::remove(const std::string& file) {
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) fail(RecoveryFailure::CannotRemoveFile, file, errno);
}

std::vector<Orphan> RecoveryStore::claimOrphans() {
  std::vector<std::string> locks;
  if (DIR* dir = ::opendir(folder_.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      const std::string path = folder_ + "/" + std::string(name);
      if (endsWith(name, kLockingSuffix)) {
        // A run that died while it named its lock file.
        const int fd = lockWithoutWaiting(path);
        if (fd >= 0) ::unlink(path.c_str());
        if (fd >= 0) ::close(fd);
      } else if (endsWith(name, kLockSuffix) && name != owner_ + std::string(kLockSuffix)) {
        locks.emplace_back(name.substr(0, name.size() - kLockSuffix.size()));
      }
    }
    ::closedir(dir);
  }
  // readdir has no set order. Names sort as text, so "10.recovery" comes before "2.recovery".
  std::sort(locks.begin(), locks.end());
  std::vector<Orphan> orphans;
  for (const std::string& owner : locks) {
    const bool claimed = std::any_of(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.owner == owner; });
    if (claimed) continue;
    const int fd = lockWithoutWaiting(folder_ + "/" + owner + std::string(kLockSuffix));
    if (fd < 0) continue;
    // Recorded even for an owner without recovery files, so that release() removes its lock file.
    claims_.push_back({owner, fd});
    for (const std::string& file : namesWith(owner, kRecoverySuffix.data())) {
      Orphan orphan{file, std::nullopt, std::nullopt};
      // An unreadable file is answered with its error and does not stop the others.
      try {
        orphan.record = readRecord(file);
      } catch (const RecoveryError& e) {
        orphan.error = e;
      }
      orphans.push_back(std::move(orphan));
    }
  }
  return orphans;
}

// Call this before release(): until the rename, only the claim keeps other runs from the file.
std::string RecoveryStore::adopt(const std::string& file) {
  std::string own = newFile();
  if (::rename(file.c_str(), own.c_str()) != 0) fail(RecoveryFailure::CannotAdoptFile, file, errno);
  syncFolder();
  return own;
}

void RecoveryStore::release() {
  for (const Claim& claim : claims_) {
    // The lock is still held during this cleanup and is closed last, so no other run can claim the
    // owner halfway.
    for (const std::string& temporary : namesWith(claim.owner, kTemporarySuffix.data())) ::unlink(temporary.c_str());
    if (namesWith(claim.owner, kRecoverySuffix.data()).empty())
      ::unlink((folder_ + "/" + claim.owner + std::string(kLockSuffix)).c_str());
    ::close(claim.fd);
  }
  claims_.clear();
}

std::vector<std::string> RecoveryStore::namesWith(const std::string& owner, const char* suffix) const {
  std::vector<std::string> found;
  // The dot ends the owner's name, so a longer name that starts alike does not match.
  const std::string prefix = owner + ".";
  if (DIR* dir = ::opendir(folder_.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix && endsWith(name, suffix))
        found.push_back(folder_ + "/" + std::string(name));
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Makes a rename last through a power failure where possible; a failure is ignored, as the rename
// itself has already happened.
void RecoveryStore::syncFolder() const {
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace atelier::recovery
